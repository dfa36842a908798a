// SipHash-2-4 over a byte string, little-endian words as the reference defines them.
#include "net/transport/SipHash.h"

#include <bit>
#include <cstring>

namespace vx::net {
namespace {

std::uint64_t Rotl(std::uint64_t x, int b) {
    return (x << b) | (x >> (64 - b));
}

// A little-endian word, whatever the machine's order: every state and datagram tag goes
// through here, so it is one load where the machine allows.
std::uint64_t Load(const std::uint8_t* p) {
    std::uint64_t m;
    std::memcpy(&m, p, 8);
    if constexpr (std::endian::native == std::endian::big) m = __builtin_bswap64(m);
    return m;
}

}  // namespace

std::uint64_t SipHash(const std::uint64_t key[2], std::span<const std::uint8_t> bytes) {
    std::uint64_t v0 = 0x736f6d6570736575ULL ^ key[0], v1 = 0x646f72616e646f6dULL ^ key[1];
    std::uint64_t v2 = 0x6c7967656e657261ULL ^ key[0], v3 = 0x7465646279746573ULL ^ key[1];
    auto round = [&] {
        v0 += v1, v1 = Rotl(v1, 13), v1 ^= v0, v0 = Rotl(v0, 32);
        v2 += v3, v3 = Rotl(v3, 16), v3 ^= v2;
        v0 += v3, v3 = Rotl(v3, 21), v3 ^= v0;
        v2 += v1, v1 = Rotl(v1, 17), v1 ^= v2, v2 = Rotl(v2, 32);
    };
    const std::size_t whole = bytes.size() / 8 * 8;
    for (std::size_t i = 0; i < whole; i += 8) {
        const std::uint64_t m = Load(bytes.data() + i);
        v3 ^= m;
        round(), round();
        v0 ^= m;
    }
    std::uint64_t last = static_cast<std::uint64_t>(bytes.size()) << 56;
    for (std::size_t i = whole; i < bytes.size(); ++i)
        last |= static_cast<std::uint64_t>(bytes[i]) << (8 * (i - whole));
    v3 ^= last;
    round(), round();
    v0 ^= last;
    v2 ^= 0xff;
    round(), round(), round(), round();
    return v0 ^ v1 ^ v2 ^ v3;
}

}  // namespace vx::net
