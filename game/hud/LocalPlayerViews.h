// LocalPlayerViews: fits the local character, once it is spawned, with what shows its weapon and
// moves its view: crosshair, ammunition feed, weapon clips, scope, launcher grenades, bob, sway,
// footsteps, flashlight and (offline) slow motion. A component the template already carries is
// left as it is.
#pragma once

#include "platform/engine/Component.h"

namespace vx::game {

class WeaponScript;

class LocalPlayerViews : public Component {
public:
    float scopedFov = 25;  // a weapon that aims narrower than this has a scope
    bool weaponViews = true;  // crosshair, ammunition feed, clips, scope, launcher grenades
    bool viewMotion = true;   // bob, sway, footsteps, flashlight, slow motion (not for autoplay)

    // Fits `character` (the local player's root); safe to call again.
    void Fit(GameObject& character);

    void Update() override;

private:
    void FitWeapon(WeaponScript& weapon);
    void FitViewMotion(GameObject& character);

    Ref<GameObject> fitted_;
};

}  // namespace vx::game
