// Time: the clock of one World: scaled and unscaled time, the frame and physics steps.
#pragma once

#include <cstdint>

namespace vx {

struct Time {
    double time = 0;               // scaled seconds since the World started, as of this frame
    double unscaledTime = 0;       // real seconds since the World started
    float frameDeltaTime = 0;      // scaled seconds of this frame
    float unscaledDeltaTime = 0;   // real seconds of this frame
    float fixedDeltaTime = 0.02f;  // seconds per physics step
    double fixedTime = 0;          // scaled seconds at the start of the current physics step
    float timeScale = 1;           // 0 pauses scaled time and physics
    float maximumDeltaTime = 1.0f / 3.0f;  // a longer frame is cut to this, in seconds
    int64_t frameCount = 0;
    int64_t physicsStepCount = 0;
    bool inPhysicsStep = false;

    // The step a callback should integrate over: the physics step inside it, the frame otherwise.
    float deltaTime() const { return inPhysicsStep ? fixedDeltaTime : frameDeltaTime; }
};

}  // namespace vx
