// WeaponCrosshair: four bars round the screen centre whose gap opens with shots and walking and
// never closes below the selected weapon's own spread.
#pragma once

#include <array>

#include "platform/engine/Assets.h"
#include "platform/engine/Component.h"
#include "platform/ui/UiRect.h"

namespace vx::game {

class FPScontroller;
class WeaponManager;
class WeaponScript;

class WeaponCrosshair : public Component {
public:
    Texture crosshairTexture;
    float length = 15;  // bar length at a 550-pixel-wide screen
    float width = 1;
    bool dynamicCrosshair = true;
    float crosshairResponce = 60;
    float defaultDistance = 40;
    float smooth = 0.3f;
    bool crosshair = true;

    // Run-time.
    float distance = 40;  // gap, pixels at 550 wide
    float currentDistance = 0;
    Ref<FPScontroller> motor;
    Ref<WeaponManager> weaponManager;
    Ref<WeaponScript> weaponScript;

    // The resting gap for a weapon whose shots stray up to `errorAngle` degrees, seen through a
    // camera of `fieldOfView` degrees (vertical) on a screen `aspect` wide per unit of height:
    // the cone's width in pixels at 550 wide, at least `defaultDistance`.
    float RestGap(float errorAngle, float fieldOfView, float aspect) const;
    // The four bars (left, right, top, bottom) on a w x h screen, or none when hidden.
    bool Bars(int w, int h, std::array<UiRect, 4>& out) const;

    void Awake() override;
    void Update() override;
    void OnGUI() override;

private:
    float Target(WeaponScript* weapon, bool pressed);
    float RestGapNow(const WeaponScript* weapon) const;
};

}  // namespace vx::game
