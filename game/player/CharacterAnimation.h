// CharacterAnimation: on the owner, chooses after every frame the third-person clips that say
// what the player is doing (a body clip by stance and movement, an upper-body clip by the kind of
// weapon in hand), plays the body clip on the owner's model and publishes the four names that
// the network controller streams to the copies.
#pragma once

#include <string>
#include <vector>

#include "CharacterAnimationSource.h"
#include "CharacterClips.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace vx {
class Animation;
}

namespace vx::game {

class FPScontroller;

enum class Action { Stand = 0, Crouch = 1, Prone = 2, Fire = 3, Reload = 4 };

// The clips by role; an empty name is a clip the figure lacks.
struct CharacterAnimations {
    std::string jumpPose{clips::Jump}, stayIdle{clips::Idle}, crouchIdle{clips::CrouchIdle};
    std::string walkFront{clips::WalkFront}, walkBack{clips::WalkBack}, walkLeft{clips::WalkLeft},
        walkRight{clips::WalkRight}, runFront{clips::RunFront};
    std::string crouchFront{clips::CrouchFront}, crouchLeft{clips::CrouchLeft},
        crouchRight{clips::CrouchRight}, crouchBack{clips::CrouchBack};
    std::string pistolIdle{clips::PistolIdle}, knifeIdle{clips::KnifeIdle}, gunIdle{clips::GunIdle};
};

class CharacterAnimation : public Component, public CharacterAnimationSource {
public:
    static constexpr float kFade = 0.2f;  // seconds of each cross-fade

    // --- configuration ---
    Ref<GameObject> weaponManager;  // the first-person weapons; the shown child is the weapon
    Ref<Animation> animation;       // the owner's own model; absent: the root's "Body"
    CharacterAnimations Animations;
    std::vector<std::string> twoHandedWeapons, pistols, knivesNades;  // weapon names

    // --- run-time state ---
    std::string m_animationSyncHelper, m_animationForHands = "Null", m_activeWeapon;
    std::string m_animationType = "Walking";
    Action action = Action::Stand;

    std::string animationSyncHelper() const override { return m_animationSyncHelper; }
    std::string animationForHands() const override { return m_animationForHands; }
    std::string activeWeapon() const override { return m_activeWeapon; }
    std::string animationType() const override { return m_animationType; }

    void Start() override;
    void LateUpdate() override;

private:
    struct Keys {
        bool w = false, a = false, s = false, d = false;
    };
    Keys HeldKeys() const;
    void ChooseBodyClip(const FPScontroller& motor, const Keys& keys);
    void ChooseWeaponPose();
    void Take(const std::string& clip);
    void TakeDirection(const Keys& keys, const std::string& front, const std::string& left,
                       const std::string& right, const std::string& back);
    std::string SelectedWeapon() const;
    Animation* Clips() const;

    Ref<FPScontroller> fpsController;
};

}  // namespace vx::game
