// FPSSoundController: footsteps at the pace of walking, running or crouching.
#pragma once

#include <vector>

#include "platform/engine/Assets.h"
#include "platform/engine/Component.h"

namespace vx::game {

class FPScontroller;

class FPSSoundController : public Component {
public:
    std::vector<AudioClip> walkSounds;
    float walkStepLength = 0.45f, runStepLenght = 0.38f, crouchStepLenght = 0.38f;  // seconds
    double lastStep = -10;
    float StepLenght = 0.45f;
    Ref<FPScontroller> motor;
    int stepsPlayed = 0;  // for tests and the event log

    void Awake() override;
    void FixedUpdate() override;

private:
    void StepIfDue();

    unsigned pick_ = 1;  // which clip plays next
};

}  // namespace vx::game
