// WeaponClips: the first-person clips of the primitive weapon models, made in code, and the pose
// each clip gives the model while it plays.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace vx {
class Animation;
class AnimationState;
class GameObject;
class Transform;
}  // namespace vx

namespace vx::game {

class WeaponScript;

// What a clip does to the model: a kick, a reload dip, raising or lowering the weapon.
enum class ClipMotion { Still, Kick, Reload, Raise, Lower };

// Adds a play-once state of `length` seconds unless the player already has one of that name.
AnimationState& EnsureClip(Animation& animation, const std::string& name, float length);

// The pose of `motion` at `t` (0..1 of the clip): an offset in metres and a rotation.
void ClipPose(ClipMotion motion, float t, Vector3& offset, Quaternion& rotation);

// The seconds a weapon's reload lasts by its kind; 0 for the knife.
float ReloadSeconds(const WeaponScript& weapon);

// Moves the weapon's visible parts (children with a renderer) about the weapon's origin, from the
// rest pose they had when first seen; the fire point stays where the weapon script put it.
class WeaponModelPose {
public:
    void Capture(GameObject& weapon);
    void Apply(const Vector3& offset, const Quaternion& rotation);

private:
    struct Part {
        Ref<Transform> t;
        Vector3 position;
        Quaternion rotation;
    };
    std::vector<Part> parts_;
};

// Watches a weapon script for the shots and reloads that start a clip.
class WeaponWatch {
public:
    // Fills `shot` / `reloadStarted` for this frame.
    void Poll(const WeaponScript& weapon, bool& shot, bool& reloadStarted);

private:
    double lastShot_ = -1e9;
    bool wasReloading_ = false;
    bool seen_ = false;
};

}  // namespace vx::game
