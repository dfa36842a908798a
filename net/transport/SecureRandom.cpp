// getrandom(2) wrapper.
#include "net/transport/SecureRandom.h"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

namespace vx::net {

// Fills buffers from the kernel's random source, looping because one call may return fewer bytes
// than asked, and builds hex strings on top of that.
void SecureRandomBytes(std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = getrandom(out.data() + done, out.size() - done, 0);
        if (n < 0) {
            // A signal interrupted the call before it wrote anything, so the same range is asked
            // for again.
            if (errno == EINTR) continue;
            throw std::runtime_error("the system random source failed");
        }
        done += static_cast<std::size_t>(n);
    }
}

std::string SecureRandomHex(std::size_t bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::vector<std::uint8_t> raw(bytes);
    SecureRandomBytes(raw);
    std::string out;
    out.reserve(bytes * 2);
    for (auto b : raw) {
        // High half first: 0x3f becomes "3f".
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

}  // namespace vx::net
