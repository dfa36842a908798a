// Values in their compact wire form, carried inside FlatBuffers byte vectors.
//
// A value is its kind byte (ValueKind) and then its payload:
//   Null: nothing          Bool, Byte: one byte       Int, Player: zigzag varint
//   Float: 4 bytes         Double: 8 bytes            (IEEE 754, little-endian)
//   String: varint length, then the bytes
//   Vector3: 3 floats      Rotation: 4 floats (x, y, z, w)
//   Array: a list
// A list is a varint count followed by that many values.
//
// A table of small values per value costs about 38 bytes each on the wire; this
// form costs 2 to 17, and a player's state streams ten times a second to each peer.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "net/protocol/Value.h"
#include "net/protocol/WireLimits.h"

namespace vx::net {

void AppendValue(std::vector<std::uint8_t>& out, const Value& value);
void AppendValues(std::vector<std::uint8_t>& out, const ValueArray& values);

// The varints of that form, for other compact records (the state block).
void AppendVarint(std::vector<std::uint8_t>& out, std::uint32_t v);
void AppendZigZag(std::vector<std::uint8_t>& out, std::int32_t v);
// Reads one varint at `at` and moves past it; false when it runs out or is too long.
bool ReadVarint(std::span<const std::uint8_t> bytes, std::size_t& at, std::uint32_t& v);
std::int32_t FromZigZag(std::uint32_t v);

// Reading checks every length against the bytes and the limits (values per list,
// string bytes, nesting); the whole input must be used. On failure, what says why.
bool ReadValue(std::span<const std::uint8_t> bytes, const WireLimits& limits, Value& out,
               const char*& what);
bool ReadValues(std::span<const std::uint8_t> bytes, const WireLimits& limits, ValueArray& out,
                const char*& what);

}  // namespace vx::net
