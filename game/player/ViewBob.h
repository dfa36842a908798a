// ViewBob: the figure-eight bob shared by the camera's `CameraBob` and the weapon holder's
// `WalkSway`: the phase and amplitude by the motor's state, eased toward each physics step.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace vx::game {

class FPScontroller;

class ViewBob : public Component {
public:
    float walkBobbingSpeed = 0.21f;  // radians per physics step
    float runBobbingSpeed = 0.35f;
    float idleBobbingSpeed = 0.1f;
    float bobbingAmount = 0.1f;  // units; standing uses 30 %
    float smooth = 1;
    Vector3 midpoint{0};
    float timer = 0;  // radians, kept in 0 .. 2 pi
    float bobbingSpeed = 0, BobbingAmount = 0;
    Ref<GameObject> player;
    Ref<FPScontroller> motor;

    void Awake() override;
    void FixedUpdate() override;

protected:
    // The camera stops while prone; the weapon holder keeps its idle sway.
    virtual bool RunsWhileProne() const = 0;

private:
    void Step(const FPScontroller& m);
};

}  // namespace vx::game
