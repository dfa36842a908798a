// Compact value form: writer and bounds-checked reader.
#include "net/protocol/ValueCodec.h"

#include <bit>
#include <cstring>

namespace vx::net {
namespace {

// Writes typed values as a kind byte plus payload and reads them back under bounds and limit
// checks. The Append functions extend the caller's buffer; ReadValue and ReadValues run a Cursor
// over the input, whose failed checks throw Broken, and Guarded turns that into false with a
// reason. Arrays recurse on both sides, through AppendValues and ReadList. Writer and reader must
// agree on each payload's layout, so a change to one needs the same change in the other.
void PutVarint(std::vector<std::uint8_t>& out, std::uint32_t v) {
    // Seven bits go out per byte, lowest first, with the top bit set while more follow: 300
    // becomes 0xAC 0x02.
    while (v >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(v));
}

// Moves the sign to bit 0 so that small negative numbers stay short as varints: 0, -1, 1, -2
// become 0, 1, 2, 3.
std::uint32_t ZigZag(std::int32_t v) {
    return (static_cast<std::uint32_t>(v) << 1) ^ static_cast<std::uint32_t>(v >> 31);
}

// The second operand is 0 for even input and all ones for odd, done in unsigned arithmetic: 3
// gives 1 with every bit flipped, which is -2.
std::int32_t UnZigZag(std::uint32_t v) {
    return static_cast<std::int32_t>((v >> 1) ^ (~(v & 1) + 1));
}

// Shifting the value instead of copying its memory gives the same byte order on any host.
template <typename Bits>
void PutLittleEndian(std::vector<std::uint8_t>& out, Bits bits) {
    for (std::size_t i = 0; i < sizeof(Bits); ++i)
        out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void PutFloat(std::vector<std::uint8_t>& out, float f) {
    PutLittleEndian(out, std::bit_cast<std::uint32_t>(f));
}

// Thrown by Cursor and caught in Guarded. The text is a string literal, so the pointer outlives
// the exception.
struct Broken {
    const char* what;
};

// Reads forward only, and each read checks what is left before moving at_, so at_ never passes the
// end. It keeps a view of the bytes and a reference to the limits, and both must outlive it.
class Cursor {
public:
    Cursor(std::span<const std::uint8_t> bytes, const WireLimits& limits)
        : bytes_(bytes), limits_(limits) {}

    // depth counts the arrays already entered around this value. A kind byte outside the enum
    // matches no case and ends at the throw below the switch.
    Value ReadOne(std::size_t depth) {
        const auto kind = Byte();
        switch (static_cast<ValueKind>(kind)) {
            case ValueKind::Null:
                return {};
            case ValueKind::Bool: {
                const auto b = Byte();
                if (b > 1) throw Broken{"bool value out of range"};
                return Value(b == 1);
            }
            case ValueKind::Byte:
                return Value(Byte());
            case ValueKind::Int:
                return Value(UnZigZag(Varint()));
            case ValueKind::Float:
                return Value(Float());
            case ValueKind::Double:
                return Value(std::bit_cast<double>(LittleEndian<std::uint64_t>()));
            case ValueKind::String:
                return Value(String());
            case ValueKind::Vector3: {
                // Declarators are initialized left to right, which keeps the reads in wire order;
                // as arguments of an ordinary function call their order would be unspecified.
                const float x = Float(), y = Float(), z = Float();
                return Value(Vec3{x, y, z});
            }
            case ValueKind::Rotation: {
                const float x = Float(), y = Float(), z = Float(), w = Float();
                return Value(Quat{x, y, z, w});
            }
            case ValueKind::Player:
                return Value(PlayerRef{UnZigZag(Varint())});
            case ValueKind::Array:
                // Bounds the recursion, and with it the stack that nested input can use: at a
                // maxValueDepth of 2, ReadValue takes an array inside an array and refuses a third
                // level.
                if (depth >= limits_.maxValueDepth) throw Broken{"arrays nested too deep"};
                return Value(ReadList(depth + 1));
        }
        throw Broken{"unknown value kind"};
    }

    ValueArray ReadList(std::size_t depth) {
        const auto count = Varint();
        if (count > limits_.maxValuesPerList) throw Broken{"too many values"};
        // Every value takes at least its kind byte, so a count the bytes cannot
        // hold is refused before anything is reserved for it.
        if (count > Left()) throw Broken{"values truncated"};
        ValueArray out;
        out.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) out.push_back(ReadOne(depth));
        return out;
    }

    void ExpectEnd() const {
        if (Left() != 0) throw Broken{"bytes after the values"};
    }

private:
    // Cannot wrap below zero, because at_ stays within the size.
    std::size_t Left() const { return bytes_.size() - at_; }

    std::uint8_t Byte() {
        if (Left() < 1) throw Broken{"values truncated"};
        return bytes_[at_++];
    }

    std::uint32_t Varint() {
        std::uint32_t v = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            const auto b = Byte();
            // The fifth byte supplies bits 28 to 31, so only its low four bits may be set; this
            // also refuses a sixth byte.
            if (shift == 28 && b > 0x0F) throw Broken{"varint too long"};
            v |= static_cast<std::uint32_t>(b & 0x7F) << shift;
            if ((b & 0x80) == 0) return v;
        }
        throw Broken{"varint too long"};
    }

    template <typename Bits>
    Bits LittleEndian() {
        if (Left() < sizeof(Bits)) throw Broken{"values truncated"};
        Bits v = 0;
        for (std::size_t i = 0; i < sizeof(Bits); ++i)
            v |= static_cast<Bits>(bytes_[at_ + i]) << (8 * i);
        at_ += sizeof(Bits);
        return v;
    }

    float Float() { return std::bit_cast<float>(LittleEndian<std::uint32_t>()); }

    std::string String() {
        const auto size = Varint();
        if (size > limits_.maxStringBytes) throw Broken{"string value"};
        // Comparing with what is left, instead of adding size to at_, cannot overflow.
        if (size > Left()) throw Broken{"values truncated"};
        std::string s(reinterpret_cast<const char*>(bytes_.data() + at_), size);
        at_ += size;
        return s;
    }

    std::span<const std::uint8_t> bytes_;
    const WireLimits& limits_;
    std::size_t at_ = 0;
};

// Only Broken is caught; other exceptions, such as a failed allocation, pass to the caller. what
// is set only on failure.
template <typename Read>
bool Guarded(const char*& what, Read&& read) {
    try {
        read();
        return true;
    } catch (const Broken& e) {
        what = e.what;
        return false;
    }
}

}  // namespace

void AppendValue(std::vector<std::uint8_t>& out, const Value& value) {
    // The kind is the variant's index, so Storage and ValueKind must list their types in the same
    // order. Null matches no branch below and is this one byte.
    out.push_back(static_cast<std::uint8_t>(value.Kind()));
    std::visit(
        [&out](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                out.push_back(v ? 1 : 0);
            } else if constexpr (std::is_same_v<T, std::uint8_t>) {
                out.push_back(v);
            } else if constexpr (std::is_same_v<T, std::int32_t>) {
                PutVarint(out, ZigZag(v));
            } else if constexpr (std::is_same_v<T, float>) {
                PutFloat(out, v);
            } else if constexpr (std::is_same_v<T, double>) {
                PutLittleEndian(out, std::bit_cast<std::uint64_t>(v));
            } else if constexpr (std::is_same_v<T, std::string>) {
                PutVarint(out, static_cast<std::uint32_t>(v.size()));
                out.insert(out.end(), v.begin(), v.end());
            } else if constexpr (std::is_same_v<T, Vec3>) {
                for (float f : {v.x, v.y, v.z}) PutFloat(out, f);
            } else if constexpr (std::is_same_v<T, Quat>) {
                for (float f : {v.x, v.y, v.z, v.w}) PutFloat(out, f);
            } else if constexpr (std::is_same_v<T, PlayerRef>) {
                PutVarint(out, ZigZag(v.actor));
            } else if constexpr (std::is_same_v<T, ValueArray>) {
                AppendValues(out, v);
            }
        },
        value.data);
}

// Writes a count and then the values, with no kind byte for the list itself, so ReadValues is its
// counterpart and not ReadValue.
void AppendValues(std::vector<std::uint8_t>& out, const ValueArray& values) {
    PutVarint(out, static_cast<std::uint32_t>(values.size()));
    for (const auto& v : values) AppendValue(out, v);
}

void AppendVarint(std::vector<std::uint8_t>& out, std::uint32_t v) {
    PutVarint(out, v);
}

void AppendZigZag(std::vector<std::uint8_t>& out, std::int32_t v) {
    PutVarint(out, ZigZag(v));
}

// Decodes as Cursor::Varint does but reports failure by returning false. By then at may have moved
// and v may hold part of a number, so use them only on true.
bool ReadVarint(std::span<const std::uint8_t> bytes, std::size_t& at, std::uint32_t& v) {
    v = 0;
    // Input that ends in the middle of a number leaves the loop here and returns false.
    for (int shift = 0; shift < 35 && at < bytes.size(); shift += 7) {
        const auto b = bytes[at++];
        if (shift == 28 && b > 0x0F) return false;
        v |= static_cast<std::uint32_t>(b & 0x7F) << shift;
        if ((b & 0x80) == 0) return true;
    }
    return false;
}

std::int32_t FromZigZag(std::uint32_t v) {
    return UnZigZag(v);
}

bool ReadValue(std::span<const std::uint8_t> bytes, const WireLimits& limits, Value& out,
               const char*& what) {
    return Guarded(what, [&] {
        Cursor c(bytes, limits);
        // out is assigned before the check for trailing bytes, so it can change even when the
        // result is false.
        out = c.ReadOne(0);
        c.ExpectEnd();
    });
}

bool ReadValues(std::span<const std::uint8_t> bytes, const WireLimits& limits, ValueArray& out,
                const char*& what) {
    return Guarded(what, [&] {
        Cursor c(bytes, limits);
        // The outer list does not count towards the depth: its elements are read at depth 0, like
        // a single value in ReadValue.
        out = c.ReadList(0);
        c.ExpectEnd();
    });
}

}  // namespace vx::net
