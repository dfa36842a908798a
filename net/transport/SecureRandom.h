// Secrets from the operating system's random source: tokens, cookie keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace vx::net {

// Fills out from getrandom(2); throws std::runtime_error if the kernel cannot supply it
// (a secret that might be guessable is worse than no secret).
void SecureRandomBytes(std::span<std::uint8_t> out);

// A fresh secret of `bytes` random bytes as lowercase hex (twice as many characters).
std::string SecureRandomHex(std::size_t bytes);

}  // namespace vx::net
