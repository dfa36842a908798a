// Typed values of the wire: a closed set that keeps its type end to end.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace vx::net {

struct Vec3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vec3&) const = default;
};

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    bool operator==(const Quat&) const = default;
};

// A player as a value: its actor number in the room.
struct PlayerRef {
    std::int32_t actor = 0;
    bool operator==(const PlayerRef&) const = default;
};

// The kind byte of a value on the wire (ValueCodec.h): the order is the wire format.
enum class ValueKind : std::uint8_t {
    Null = 0,
    Bool,
    Byte,
    Int,
    Float,
    Double,
    String,
    Vector3,
    Rotation,
    Player,
    Array
};

struct Value;
using ValueArray = std::vector<Value>;

struct Value {
    using Storage = std::variant<std::monostate, bool, std::uint8_t, std::int32_t, float, double,
                                 std::string, Vec3, Quat, PlayerRef, ValueArray>;
    Storage data;

    Value() = default;
    Value(bool v) : data(v) {}
    Value(std::uint8_t v) : data(v) {}
    Value(std::int32_t v) : data(v) {}
    Value(float v) : data(v) {}
    Value(double v) : data(v) {}
    Value(std::string v) : data(std::move(v)) {}
    Value(const char* v) : data(std::string(v)) {}
    Value(Vec3 v) : data(v) {}
    Value(Quat v) : data(v) {}
    Value(PlayerRef v) : data(v) {}
    Value(ValueArray v) : data(std::move(v)) {}

    ValueKind Kind() const { return static_cast<ValueKind>(data.index()); }
    bool IsNull() const { return data.index() == 0; }

    template <typename T>
    const T* Get() const {
        return std::get_if<T>(&data);
    }

    bool operator==(const Value& other) const { return data == other.data; }
};

struct Property {
    std::string key;
    Value value;
    bool operator==(const Property&) const = default;
};

using PropertyTable = std::vector<Property>;

// The value under key, or nullptr.
const Value* FindProperty(const PropertyTable& table, const std::string& key);

// Sets or replaces key; a null value removes it.
void SetProperty(PropertyTable& table, const std::string& key, Value value);

}  // namespace vx::net
