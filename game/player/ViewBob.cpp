// ViewBob: one physics step of the bob.
#include "ViewBob.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "FPScontroller.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"

namespace vx::game {

void ViewBob::Awake() {
    Transform* root = &transform();
    while (root->parent()) root = root->parent();
    player = Ref(&root->gameObject());
    motor = Ref(root->gameObject().GetComponentInChildren<FPScontroller>(true));
    midpoint = transform().localPosition();
}

void ViewBob::FixedUpdate() {
    if (const FPScontroller* m = motor.Get()) Step(*m);
}

void ViewBob::Step(const FPScontroller& m) {
    if (m.prone && !RunsWhileProne()) return;
    const Time& time = GetWorld().time();
    float walk = walkBobbingSpeed, run = runBobbingSpeed, idle = idleBobbingSpeed;
    if (time.timeScale != 1) {
        // The speeds are per step: a shorter step in slow motion keeps the bob's pace.
        float k = time.fixedDeltaTime / 0.02f;
        walk *= k, run *= k, idle *= k;
    }
    constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
    float a = std::sin(2 * timer), b = std::sin(timer);
    timer += bobbingSpeed;
    if (timer > kTwoPi) timer -= kTwoPi;
    // Off the ground, and at the phase's still points, the view rests where it was mounted (not
    // at the parent's origin: a holder mounted ahead of the camera would jump back at each jump).
    Vector3 target = midpoint;
    if (a != 0 && m.grounded)
        target = {midpoint.x + b * BobbingAmount, midpoint.y + a * BobbingAmount, midpoint.z};
    bool prone = m.prone && RunsWhileProne();
    if (m.Walking && !m.Running && !prone) {
        bobbingSpeed = walk, BobbingAmount = bobbingAmount;
    } else if (m.Running && !prone) {
        bobbingSpeed = run, BobbingAmount = bobbingAmount;
    } else {
        bobbingSpeed = idle, BobbingAmount = 0.3f * bobbingAmount;
    }
    float f = std::clamp(time.frameDeltaTime * smooth, 0.0f, 1.0f);
    transform().SetLocalPosition(glm::mix(transform().localPosition(), target, f));
}

}  // namespace vx::game
