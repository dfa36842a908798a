// StateBits: bit-level writing and reading of a compact record, least significant bit first.
#pragma once

#include <cstdint>
#include <string>

namespace vx::game {

class BitWriter {
public:
    // The low `bits` bits of v (at most 32).
    void Put(std::uint32_t v, int bits) {
        for (int i = 0; i < bits; ++i) {
            if (used_ == 0) bytes_.push_back('\0');
            if ((v >> i) & 1u) bytes_.back() = static_cast<char>(bytes_.back() | (1 << used_));
            used_ = (used_ + 1) & 7;
        }
    }
    void Flag(bool b) { Put(b ? 1u : 0u, 1); }
    // The bytes so far; the last one is padded with zero bits.
    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
    int used_ = 0;  // bits used of the last byte; 0 when it is full
};

class BitReader {
public:
    explicit BitReader(const std::string& bytes) : bytes_(bytes) {}
    // False, and v untouched, once the record has no `bits` bits left.
    bool Get(std::uint32_t& v, int bits) {
        if (at_ + static_cast<std::size_t>(bits) > bytes_.size() * 8) return false;
        std::uint32_t out = 0;
        for (int i = 0; i < bits; ++i, ++at_)
            out |= static_cast<std::uint32_t>((bytes_[at_ / 8] >> (at_ % 8)) & 1) << i;
        v = out;
        return true;
    }
    bool Flag(bool& b) {
        std::uint32_t v = 0;
        if (!Get(v, 1)) return false;
        b = v != 0;
        return true;
    }
    // True when only the last byte's zero padding is left.
    bool AtEnd() const {
        if (bytes_.size() * 8 - at_ >= 8) return false;
        for (std::size_t i = at_; i < bytes_.size() * 8; ++i)
            if ((bytes_[i / 8] >> (i % 8)) & 1) return false;
        return true;
    }

private:
    const std::string& bytes_;
    std::size_t at_ = 0;
};

}  // namespace vx::game
