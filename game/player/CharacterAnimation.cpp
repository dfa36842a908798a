// CharacterAnimation: stance, movement and the movement keys pick the body clip; the weapon lists
// pick the upper-body clip.
#include "CharacterAnimation.h"

#include <algorithm>

#include "FPScontroller.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/media/Animation.h"

namespace vx::game {

namespace {

// Each LateUpdate turns the shown weapon, the motor's stance flags and the held directions into
// clip names. The stance is settled first, because both the body choice and the hands choice
// branch on it. Body clips go through Take, which fades the model and records the name together;
// the hands clip is only recorded as a name here. A branch that picks nothing leaves the previous
// name standing, so the strings carry state from frame to frame.
constexpr float kStickDeadZone = 0.1f;

bool Holds(const std::vector<std::string>& list, const std::string& weapon) {
    return std::find(list.begin(), list.end(), weapon) != list.end();
}

}  // namespace

Animation* CharacterAnimation::Clips() const {
    if (Animation* a = animation.Get()) return a;
    Transform* body = const_cast<Transform&>(transform()).Find("Body");
    return body ? body->gameObject().GetComponent<Animation>() : nullptr;
}

void CharacterAnimation::Start() {
    if (auto* motor = GetComponent<FPScontroller>()) fpsController = Ref(motor);
    // The jump clip is left out of the list, so it keeps its own wrap mode.
    if (Animation* a = Clips())
        for (const std::string* clip :
             {&Animations.stayIdle, &Animations.crouchIdle, &Animations.walkFront,
              &Animations.walkBack, &Animations.walkLeft, &Animations.walkRight,
              &Animations.runFront, &Animations.crouchFront, &Animations.crouchLeft,
              &Animations.crouchRight, &Animations.crouchBack})
            if (AnimationState* s = a->GetState(*clip)) s->wrapMode = WrapMode::Loop;
    if (weaponManager) ChooseWeaponPose();
}

CharacterAnimation::Keys CharacterAnimation::HeldKeys() const {
    // The movement control stands in for the keys on a touch screen and for the simulated
    // player: its stick past the dead zone holds the key of that direction.
    Input& in = GetWorld().input();
    // The comparison is strict: v = 0.5 with h = -0.3 holds W and A, while 0.1 exactly holds
    // nothing.
    const float v = in.GetAxis("Vertical"), h = in.GetAxis("Horizontal");
    return {
        in.GetKey(KeyCode::W) || v > kStickDeadZone, in.GetKey(KeyCode::A) || h < -kStickDeadZone,
        in.GetKey(KeyCode::S) || v < -kStickDeadZone, in.GetKey(KeyCode::D) || h > kStickDeadZone};
}

std::string CharacterAnimation::SelectedWeapon() const {
    // The first active child in child order wins if several are shown.
    if (GameObject* manager = weaponManager.Get())
        for (Transform* child : manager->transform().children())
            if (child->gameObject().activeSelf()) return child->gameObject().name();
    return "";
}

void CharacterAnimation::Take(const std::string& clip) {
    if (clip.empty()) return;
    // A clip the model lacks is not faded in, but its name is still recorded below for the copies.
    if (Animation* a = Clips(); a && a->GetState(clip)) a->CrossFade(clip, kFade);
    m_animationSyncHelper = clip;
}

// Forward wins; a sideways key counts only while not backing up, as the keys are read.
void CharacterAnimation::TakeDirection(const Keys& keys, const std::string& front,
                                       const std::string& left, const std::string& right,
                                       const std::string& back) {
    // A and D together give left, S with A gives back, and no key at all keeps the last clip.
    if (keys.w)
        Take(front);
    else if (keys.a && !keys.s)
        Take(left);
    else if (keys.d && !keys.s)
        Take(right);
    else if (keys.s)
        Take(back);
}

void CharacterAnimation::LateUpdate() {
    // An empty selection keeps the last weapon's name, and this runs before the motor check so the
    // name updates without a motor.
    if (std::string weapon = SelectedWeapon(); !weapon.empty()) m_activeWeapon = weapon;
    const FPScontroller* motor = fpsController.Get();
    if (!motor) return;
    action = !motor->crouch && !motor->prone ? Action::Stand
             : motor->crouch                 ? Action::Crouch
                                             : Action::Prone;
    ChooseBodyClip(*motor, HeldKeys());
    ChooseWeaponPose();
}

void CharacterAnimation::ChooseBodyClip(const FPScontroller& motor, const Keys& keys) {
    const CharacterAnimations& c = Animations;
    if (action == Action::Stand) {
        // In the air the movement kind is left as it was on the ground.
        if (!motor.grounded) return Take(c.jumpPose);
        if (!motor.Walking) return Take(c.stayIdle);
        if (motor.Running) {
            m_animationType = "Running";
            // Forward is the only direction with a run clip; otherwise the last body clip goes on.
            if (keys.w) Take(c.runFront);
            return;
        }
        m_animationType = "Walking";
        TakeDirection(keys, c.walkFront, c.walkLeft, c.walkRight, c.walkBack);
    } else if (action == Action::Crouch) {
        m_animationType = "Crouch";
        if (!motor.Walking)
            Take(c.crouchIdle);
        else
            TakeDirection(keys, c.crouchFront, c.crouchLeft, c.crouchRight, c.crouchBack);
    }
    // Prone: the last body clip stays.
}

void CharacterAnimation::ChooseWeaponPose() {
    if (action == Action::Prone) {
        m_animationForHands = "Null";
        return;
    }
    // The fallback serves the call from Start, made before any LateUpdate has stored a name.
    const std::string weapon = m_activeWeapon.empty() ? SelectedWeapon() : m_activeWeapon;
    // The lists are tried in this order, and a weapon in none of them keeps the current pose.
    if (Holds(twoHandedWeapons, weapon))
        m_animationForHands = Animations.gunIdle;
    else if (Holds(pistols, weapon))
        m_animationForHands = Animations.pistolIdle;
    else if (Holds(knivesNades, weapon))
        m_animationForHands = Animations.knifeIdle;
}

}  // namespace vx::game
