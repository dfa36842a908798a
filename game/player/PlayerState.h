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

// Positions travel in steps of this many units (2 cm): a coordinate within 160 units of the
// origin takes two bytes.
inline constexpr float kPositionStep = 0.02f;
// How many values one tick takes on the stream.
inline constexpr int kValueCount = 15;

// A rotation in 32 bits: the three smallest components in 10 bits each and which one was
// dropped. A rotation about the vertical axis alone packs into a number under 2^12, so its
// variable-length form stays small. The result is always a unit rotation.
std::uint32_t PackRotation(const Quaternion& q);
Quaternion UnpackRotation(std::uint32_t packed);

std::int32_t QuantizePosition(float v);
float DequantizePosition(std::int32_t q);

// The owner's memory of what it sent, so names, clips and the weapon travel only when they
// change (repeated for a few ticks, as a tick may be lost) and once a second in full.
struct StreamMemory {
    static constexpr int kRepeatTicks = 3;
    std::string sent[4];
    int repeatLeft[4] = {0, 0, 0, 0};
    int tick = 0;
};

// Writes `s` in the stream's order; false (nothing written) when a number is not finite.
// `keyframeTicks` is how many ticks pass between two full ticks.
bool Write(const PlayerState& s, StreamMemory& memory, int keyframeTicks, NetValueArray& out);

// Reads one tick over `last` (strings that were left out keep their last value). Null with
// the reason in `error` when the tick does not have the stream's form; nothing is half read.
std::optional<PlayerState> Read(const NetValueArray& in, const PlayerState& last,
                                std::string& error);

// "Walking", "Running", "Crouch", "Prone" as 0..3; anything else 255 and reads back as "".
std::uint8_t AnimTypeId(const std::string& animType);
// "Team_1" ... "Spectators" as 0..3; anything else 255 and reads back as "".
std::uint8_t TeamId(const std::string& team);

}  // namespace player_state

}  // namespace vx::game
