// FPSinput: turns the input layer's axes and keys into the motor's input fields.
#pragma once

#include "platform/engine/Component.h"

namespace vx {
class NetworkView;
}

namespace vx::game {

class FPScontroller;

class FPSinput : public Component {
public:
    Ref<FPScontroller> motor;  // on the same object
    Ref<NetworkView> view;     // the player object's, if networked
    float runTimer = 3;        // seconds of "Vertical" before automatic running
    float actualTimer = 3;     // seconds left

    void Awake() override;
    // After every frame, so the motor reads this frame's input on its next update.
    void LateUpdate() override;
};

}  // namespace vx::game
