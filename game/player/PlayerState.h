// PlayerState: one tick of a player's observed state and its compact form on the state stream.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/Math.h"
#include "platform/net/NetValue.h"

namespace vx::game {

struct PlayerState {
    Vector3 position{0, -100, 0};
    Quaternion rotation = math::Identity();
    std::string name;
    Vector3 lookPosition{0};
    Quaternion lookRotation = math::Identity();
    std::string team;
    std::string currentAnimation;
    std::string blendedAnimation;
    std::string weapon;
    std::string animType;
    bool spawnProtected = true;
};

namespace player_state {

// Positions travel in steps of this many units (2 cm): a coordinate within 655 units of the
// origin takes 16 bits.
inline constexpr float kPositionStep = 0.02f;
// How many values one tick takes on the stream: one string of bits (the layout is in
// PlayerState.cpp).
inline constexpr int kValueCount = 1;
// Names, clips and the weapon longer than this are cut to it.
inline constexpr std::size_t kMaxStringBytes = 64;

// A rotation in 32 bits: the three smallest components in 10 bits each and which one was
// dropped. The result is always a unit rotation. Rotations without roll travel as yaw and
// pitch instead (PlayerState.cpp).
std::uint32_t PackRotation(const Quaternion& q);
Quaternion UnpackRotation(std::uint32_t packed);

std::int32_t QuantizePosition(float v);
float DequantizePosition(std::int32_t q);

// The owner's memory of what it sent: each field travels when its quantised value changes,
// repeated for a few ticks (a tick may be lost), and in every full tick (once a second), so
// a copy that joined late or lost ticks is whole again within a second. Ticks in between
// leave unchanged fields out, one bit each.
struct StreamMemory {
    static constexpr int kRepeatTicks = 3;
    static constexpr int kSlots = 8;  // position, rotation, look offset and rotation, 4 strings
    std::string sent[kSlots];
    int repeatLeft[kSlots] = {};
    int tick = 0;
};

// Writes `s` as one tick; false (nothing written) when a number is not finite.
// `keyframeTicks` is how many ticks pass between two full ticks.
bool Write(const PlayerState& s, StreamMemory& memory, int keyframeTicks, NetValueArray& out);

// Reads one tick over `last` (fields that were left out keep their last value). Null with
// the reason in `error` when the tick does not have the stream's form; nothing is half read.
std::optional<PlayerState> Read(const NetValueArray& in, const PlayerState& last,
                                std::string& error);

// "Walking", "Running", "Crouch", "Prone" as 0..3; anything else 255 and reads back as "".
std::uint8_t AnimTypeId(const std::string& animType);
// "Team_1" ... "Spectators" as 0..3; anything else 255 and reads back as "".
std::uint8_t TeamId(const std::string& team);

}  // namespace player_state

}  // namespace vx::game
