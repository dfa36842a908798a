// LittleEndian: fixed-width integers read from and written to bytes in the order the transport's
// own framing uses, whatever the host's order.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vx::net {

template <typename T>
T LoadLittleEndian(const std::uint8_t* p) {
    T v{};
    for (std::size_t i = sizeof(T); i-- > 0;) v = static_cast<T>(v << 8 | p[i]);
    return v;
}

template <typename T>
void StoreLittleEndian(std::uint8_t* p, T v) {
    for (std::size_t i = 0; i < sizeof(T); ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace vx::net
