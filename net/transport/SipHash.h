// SipHash-2-4: the keyed hash behind handshake cookies and the tags of direct datagrams.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace vx::net {

// Made for short inputs; a 128-bit key that never leaves the process (or its one peer)
// makes the 64-bit result unforgeable for anyone who has not seen the key.
std::uint64_t SipHash(const std::uint64_t key[2], std::span<const std::uint8_t> bytes);

}  // namespace vx::net
