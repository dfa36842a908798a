// CharacterClips: poses as a few sine curves per clip: a stride for the legs and a counter-swing
// for the arms, a dip for crouching, a tuck for a jump and a fall on the back for a death.
#include "CharacterClips.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/media/Animation.h"

namespace vx::game {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A stride: legs swing `legs` degrees each way, arms `arms` the other way; the body bobs.
CharacterPose Stride(float phase, float legs, float arms, float bob) {
    CharacterPose p;
    const float s = std::sin(phase);
    p[Joint::HipL].x = legs * s;
    p[Joint::HipR].x = -legs * s;
    p[Joint::ShoulderL].x = -arms * s;
    p[Joint::ShoulderR].x = arms * s;
    p.offset.y = -bob * std::abs(std::cos(phase));
    return p;
}

// Sideways steps: the legs open and close; `side` is -1 for left, 1 for right.
CharacterPose SideStep(float phase, float side) {
    CharacterPose p;
    const float s = std::abs(std::sin(phase));
    p[Joint::HipL].z = -12 * s * side;
    p[Joint::HipR].z = 12 * s * side;
    p[Joint::Spine].z = -3 * side;
    p.offset.y = -0.02f * s;
    return p;
}

using namespace clips;
constexpr std::array<ClipInfo, 16> kClips = {{
    {Idle, 2.0f, true, false},
    {WalkFront, 1.0f, true, false},
    {WalkBack, 1.0f, true, false},
    {WalkLeft, 1.0f, true, false},
    {WalkRight, 1.0f, true, false},
    {RunFront, 0.6f, true, false},
    {CrouchIdle, 2.0f, true, false},
    {CrouchFront, 1.2f, true, false},
    {CrouchBack, 1.2f, true, false},
    {CrouchLeft, 1.2f, true, false},
    {CrouchRight, 1.2f, true, false},
    {Jump, 0.4f, false, false},
    {Death, 0.9f, false, false},
    {GunIdle, 1.0f, true, true},
    {PistolIdle, 1.0f, true, true},
    {KnifeIdle, 1.0f, true, true},
}};

CharacterPose Crouched(CharacterPose p) {
    p[Joint::HipL].x -= 60;
    p[Joint::HipR].x -= 60;
    p[Joint::Spine].x += 20;
    p.offset.y -= 0.4f;
    return p;
}

}  // namespace

CharacterPose Mix(const CharacterPose& a, const CharacterPose& b, float w) {
    CharacterPose out;
    for (int i = 0; i < kJointCount; ++i) out.turn[i] = a.turn[i] + (b.turn[i] - a.turn[i]) * w;
    out.offset = a.offset + (b.offset - a.offset) * w;
    return out;
}

std::span<const ClipInfo> CharacterClipList() {
    return kClips;
}

void EnsureCharacterClips(Animation& animation) {
    for (const ClipInfo& c : CharacterClipList()) {
        if (animation.GetState(c.name)) continue;
        AnimationClipInfo info;
        info.name = std::string(c.name);
        info.length = c.length;
        info.wrapMode = c.loops ? WrapMode::Loop : WrapMode::ClampForever;
        animation.AddClip(info);
    }
}

bool BodyClipPose(std::string_view name, float time, CharacterPose& pose) {
    using namespace clips;
    const ClipInfo* info = nullptr;
    for (const ClipInfo& c : CharacterClipList())
        if (c.name == name && !c.upperBody) info = &c;
    if (!info) return false;
    const float t = info->length > 0 ? time / info->length : 0;  // 0..1 of the clip
    const float phase = 2 * kPi * t;
    pose = CharacterPose{};
    // Idle is the rest pose: a still figure costs nothing to keep posed.
    if (name == Idle) return true;
    if (name == WalkFront || name == WalkBack) {
        pose = Stride(name == WalkFront ? phase : -phase, 25, 18, 0.03f);
    } else if (name == RunFront) {
        pose = Stride(phase, 40, 30, 0.06f);
        pose[Joint::Spine].x = 12;
    } else if (name == WalkLeft || name == WalkRight) {
        pose = SideStep(phase, name == WalkLeft ? -1.0f : 1.0f);
    } else if (name == CrouchIdle) {
        pose = Crouched(pose);
    } else if (name == CrouchFront || name == CrouchBack) {
        pose = Crouched(Stride(name == CrouchFront ? phase : -phase, 15, 8, 0.02f));
    } else if (name == CrouchLeft || name == CrouchRight) {
        pose = Crouched(SideStep(phase, name == CrouchLeft ? -1.0f : 1.0f));
    } else if (name == Jump) {
        const float tuck = std::sin(kPi * std::clamp(t, 0.0f, 1.0f));
        pose[Joint::HipL].x = -35 * tuck - 10;
        pose[Joint::HipR].x = -20 * tuck - 10;
        pose[Joint::ShoulderL].x = -30 * tuck;
        pose[Joint::ShoulderR].x = -30 * tuck;
    } else if (name == Death) {
        // Knees give, then the body falls on its back and stays there.
        const float fall = std::clamp(t, 0.0f, 1.0f);
        const float ease = fall * fall * (3 - 2 * fall);
        pose[Joint::Pelvis].x = -88 * ease;
        pose[Joint::ShoulderL].x = -70 * ease;
        pose[Joint::ShoulderR].x = -70 * ease;
        pose[Joint::ShoulderL].z = 25 * ease;
        pose[Joint::ShoulderR].z = -25 * ease;
        pose[Joint::Neck].x = 15 * ease;
        pose.offset.y = -0.6f * ease;
    }
    return true;
}

bool UpperClipPose(std::string_view name, float /*time*/, CharacterPose& pose) {
    using namespace clips;
    // Held poses, still: the arms forward to hold the weapon at the chest, a pistol in the
    // right hand alone, a knife or a grenade low.
    if (name == GunIdle) {
        pose[Joint::ShoulderR] = {-75, 0, 0};
        pose[Joint::ShoulderL] = {-70, 0, -25};
    } else if (name == PistolIdle) {
        pose[Joint::ShoulderR] = {-85, 0, 0};
        pose[Joint::ShoulderL] = {-10, 0, 0};
    } else if (name == KnifeIdle) {
        pose[Joint::ShoulderR] = {-45, 0, 10};
        pose[Joint::ShoulderL] = {-20, 0, 0};
    } else {
        return false;
    }
    return true;
}

}  // namespace vx::game
