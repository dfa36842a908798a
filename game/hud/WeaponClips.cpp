// WeaponClips: generated clips and poses of the first-person weapon models.
#include "WeaponClips.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/weapons/WeaponScript.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/media/Animation.h"
#include "platform/render/MeshRenderer.h"

namespace vx::game {

// Makes clips that hold only a name, a length and a wrap mode, and computes the movement itself.
// ClipPose turns a motion and the played fraction into an offset and a rotation, which
// WeaponModelPose adds to the rest pose it captured earlier. WeaponWatch finds the start of shots
// and reloads by comparing the weapon with the previous poll. A state that already exists is
// returned with its own length.
AnimationState& EnsureClip(Animation& animation, const std::string& name, float length) {
    if (AnimationState* s = animation.GetState(name)) return *s;
    AnimationClipInfo info;
    info.name = name;
    info.length = length;
    info.wrapMode = WrapMode::Once;
    return animation.AddClip(info);
}

void ClipPose(ClipMotion motion, float t, Vector3& offset, Quaternion& rotation) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float pi = std::numbers::pi_v<float>;
    offset = Vector3{0};
    rotation = math::Identity();
    switch (motion) {
        case ClipMotion::Still:
            break;
        case ClipMotion::Kick: {
            // Snaps back and up at once, then settles over the rest of the clip.
            float k = (1 - t) * (1 - t);
            // Halfway through, k is 0.25: the model is 0.0125 back instead of 0.05, and the tilt
            // is 2 instead of 8.
            offset = {0, 0.01f * k, -0.05f * k};
            rotation = math::Euler(-8 * k, 0, 0);
            break;
        }
        case ClipMotion::Reload: {
            // Zero at both ends and 1 in the middle, so the clip starts and finishes at the rest
            // pose.
            float dip = std::sin(pi * t);
            offset = {0.02f * dip, -0.12f * dip, 0};
            rotation = math::Euler(20 * dip, 0, -35 * dip);
            break;
        }
        case ClipMotion::Raise:
        case ClipMotion::Lower: {
            float down = motion == ClipMotion::Raise ? 1 - t : t;
            // Eases both ends while keeping 0 and 1 fixed: 0.25 becomes about 0.16.
            down = down * down * (3 - 2 * down);
            offset = {0, -0.25f * down, 0};
            rotation = math::Euler(40 * down, 0, 0);
            break;
        }
    }
}

float ReloadSeconds(const WeaponScript& weapon) {
    switch (weapon.GunType) {
        case gunType::MACHINE_GUN: return weapon.machineGun.reloadTime;
        case gunType::SHOTGUN: return weapon.ShotGun.reloadTime;
        case gunType::GRENADE_LAUNCHER: return weapon.grenadeLauncher.reloadTime;
        case gunType::KNIFE: return 0;
    }
    return 0;
}

void WeaponModelPose::Capture(GameObject& weapon) {
    parts_.clear();
    for (Transform* child : weapon.transform().children())
        if (child->gameObject().GetComponent<MeshRenderer>())
            parts_.push_back({Ref(child), child->localPosition(), child->localRotation()});
}

void WeaponModelPose::Apply(const Vector3& offset, const Quaternion& rotation) {
    for (const Part& p : parts_) {
        Transform* t = p.t.Get();
        if (!t) continue;
        // Worked out from the stored rest pose, never the current one, so frames do not add up.
        // Turning the position too swings each part about the weapon's origin.
        t->SetLocalPosition(offset + rotation * p.position);
        t->SetLocalRotation(rotation * p.rotation);
    }
}

void WeaponWatch::Poll(const WeaponScript& weapon, bool& shot, bool& reloadStarted) {
    // The first poll only records, so an old shot or a reload already under way starts no clip.
    shot = seen_ && weapon.lastShot > lastShot_;
    reloadStarted = seen_ && weapon.isReload && !wasReloading_;
    lastShot_ = weapon.lastShot;
    wasReloading_ = weapon.isReload;
    seen_ = true;
}

}  // namespace vx::game
