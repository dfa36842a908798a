// FPSMouseLook: turns the body (yaw) or the camera (pitch) with "Mouse X" / "Mouse Y".
#pragma once

#include "platform/engine/Component.h"

namespace vx {
class NetworkView;
}

namespace vx::game {

enum class RotationAxes { MouseXAndY = 0, MouseX = 1, MouseY = 2 };

class FPSMouseLook : public Component {
public:
    RotationAxes axes = RotationAxes::MouseXAndY;
    float sensitivityX = 15;  // degrees per unit of axis; replaced by the match's `sens` each frame
    float sensitivityY = 15;
    float minimumY = -80;  // degrees
    float maximumY = 80;
    float rotationY = 0;  // degrees, positive looks up
    float currentSensitivity = 0;
    Ref<Component> weapManager;  // the weapon manager (a WeaponAimQuery) under the root
    Ref<NetworkView> view;       // the player object's, if networked

    void Awake() override;
    void Update() override;
    // Kicks the view up by `amount` degrees; the pitch limits apply on the next update.
    void Recoil(float amount) { rotationY += amount; }

private:
    void Pitch(float yaw);
    float NextSensitivity() const;
};

}  // namespace vx::game
