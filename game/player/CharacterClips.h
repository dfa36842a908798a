// CharacterClips: the third-person clips of the primitive character figure, made in code: their
// names, and the pose of the figure's joints that each gives at a point of its play.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "platform/engine/Math.h"

namespace vx {
class Animation;
}

namespace vx::game {

namespace clips {
// Body clips (layer 1 on a copy).
inline constexpr std::string_view Idle = "Idle", WalkFront = "WalkFront", WalkBack = "WalkBack",
                                  WalkLeft = "WalkLeft", WalkRight = "WalkRight",
                                  RunFront = "RunFront", CrouchIdle = "CrouchIdle",
                                  CrouchFront = "CrouchFront", CrouchBack = "CrouchBack",
                                  CrouchLeft = "CrouchLeft", CrouchRight = "CrouchRight",
                                  Jump = "Jump", Death = "Death";
// Upper-body clips (layer 4, mixed from the shoulders).
inline constexpr std::string_view GunIdle = "GunIdle", PistolIdle = "PistolIdle",
                                  KnifeIdle = "KnifeIdle";
}  // namespace clips

// The figure's joints, parents before children.
enum class Joint { Pelvis, Spine, Neck, ShoulderL, ShoulderR, HipL, HipR };
inline constexpr int kJointCount = 7;

// Each joint's turn (Euler degrees) and, for the pelvis, how far the body is moved (metres).
struct CharacterPose {
    std::array<Vector3, kJointCount> turn{};
    Vector3 offset{0};
    Vector3& operator[](Joint j) { return turn[static_cast<size_t>(j)]; }
    const Vector3& operator[](Joint j) const { return turn[static_cast<size_t>(j)]; }
};

// a + (b - a) * w, joint by joint.
CharacterPose Mix(const CharacterPose& a, const CharacterPose& b, float w);

// Every clip the figure has, with its length in seconds and whether it loops.
struct ClipInfo {
    std::string_view name;
    float length;
    bool loops;
    bool upperBody;
};
std::span<const ClipInfo> CharacterClipList();

// Adds each clip the player lacks; a clip already declared by content keeps its settings.
void EnsureCharacterClips(Animation& animation);

// The pose of body clip `name` `time` seconds in (wrapped by the caller); false when the name is
// not one of the figure's body clips.
bool BodyClipPose(std::string_view name, float time, CharacterPose& pose);
// The arms of upper-body clip `name`; false when it is not one.
bool UpperClipPose(std::string_view name, float time, CharacterPose& pose);

}  // namespace vx::game
