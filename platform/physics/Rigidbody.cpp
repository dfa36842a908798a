// Rigidbody: forces and velocity changes queued for the next physics step.
#include "Rigidbody.h"

#include <cmath>

#include "Collider.h"
#include "Physics.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace vx {

// Pushes and velocity writes pile up in pending_ until BulletWorld::ApplyBody takes them through
// TakePending and hands them to the Bullet body. After the step, WriteBack returns the simulated
// velocities and sleep state through SetSimulatedState. The public push methods all end in
// AddLinear or AddAngular, which drop non-finite input and pushes on a kinematic body. Enabling
// and disabling only notify the Physics subsystem, when the world has one.
void Rigidbody::OnEnable() {
    if (auto* p = GetWorld().GetSubsystem<Physics>()) p->BodiesChanged();
}

void Rigidbody::OnDisable() {
    if (auto* p = GetWorld().GetSubsystem<Physics>()) p->BodiesChanged();
}

void Rigidbody::SetVelocity(const Vector3& v) {
    if (!math::Finite(v)) {
        GetWorld().log().Errorf("Rigidbody on '{}': velocity must be finite", gameObject().name());
        return;
    }
    velocity_ = v;
    pending_.velocitySet = true;
    // Drops velocity changes queued earlier; later ones still add up, since ApplyBody writes the
    // set velocity first and deltaV after it.
    pending_.deltaV = Vector3(0);
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (!math::Finite(w)) return;
    angularVelocity_ = w;
    pending_.velocitySet = true;
    pending_.deltaW = Vector3(0);
}

void Rigidbody::AddLinear(const Vector3& a, ForceMode mode) {
    if (!math::Finite(a)) {
        GetWorld().log().Errorf("Rigidbody on '{}': force must be finite", gameObject().name());
        return;
    }
    if (isKinematic) return;
    // The same floor as the Bullet body's mass; it also keeps the Impulse division finite.
    float m = mass > 0 ? mass : 1e-4f;
    switch (mode) {
        case ForceMode::Force:
            pending_.force += a;
            break;
        case ForceMode::Acceleration:
            // ApplyBody treats force as a true force, so mass is multiplied in here: with mass 2,
            // an Acceleration of 6 queues force 12, and an Impulse of 6 queues deltaV 3.
            pending_.force += a * m;
            break;
        case ForceMode::Impulse:
            pending_.deltaV += a / m;
            break;
        case ForceMode::VelocityChange:
            pending_.deltaV += a;
            break;
    }
    pending_.wake = true;
}

void Rigidbody::AddAngular(const Vector3& a, ForceMode mode) {
    if (!math::Finite(a) || isKinematic) return;
    // Torques use a unit inertia for the instant modes: good enough for tumbling debris.
    float m = mass > 0 ? mass : 1e-4f;
    switch (mode) {
        case ForceMode::Force:
            pending_.torque += a;
            break;
        case ForceMode::Acceleration:
            pending_.torque += a * m;
            break;
        case ForceMode::Impulse:
            pending_.deltaW += a / m;
            break;
        case ForceMode::VelocityChange:
            pending_.deltaW += a;
            break;
    }
    pending_.wake = true;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    AddLinear(force, mode);
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
    AddLinear(transform().TransformDirection(force), mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    AddAngular(torque, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    AddLinear(force, mode);
    // The lever arm starts at the transform's position: force (0,0,10) applied 2 units along x
    // gives torque (0,-20,0).
    if (math::Finite(position)) AddAngular(glm::cross(position - transform().position(), force), mode);
}

void Rigidbody::AddExplosionForce(float force, const Vector3& position, float radius,
                                  float upwardsModifier, ForceMode mode) {
    if (!std::isfinite(force) || !math::Finite(position) || !std::isfinite(radius) ||
        !std::isfinite(upwardsModifier)) {
        GetWorld().log().Errorf("Rigidbody on '{}': explosion values must be finite",
                                gameObject().name());
        return;
    }
    // Distance to the nearest point of the body's colliders, so big bodies are not favoured.
    Vector3 target = transform().position();
    // The origin's distance is the starting value, so a body without colliders still gets one.
    float distance = glm::length(target - position);
    for (Collider* c : gameObject().GetComponentsInChildren<Collider>()) {
        float d = glm::length(c->ClosestPointOnBounds(position) - position);
        if (d < distance) distance = d;
    }
    if (radius > 0 && distance > radius) return;
    // With radius 10 and distance 4 the push keeps 0.6 of its force.
    float falloff = radius > 0 ? 1 - distance / radius : 1;
    // Lowering the source tilts only the direction; the fall-off above used the real position.
    Vector3 from = position - math::Up() * upwardsModifier;
    Vector3 dir = target - from;
    // Normalizing a zero vector would give NaN, so a blast at the target pushes straight up.
    dir = glm::length(dir) > 1e-6f ? glm::normalize(dir) : math::Up();
    AddLinear(dir * force * falloff, mode);
}

void Rigidbody::Sleep() {
    pending_.sleep = true;
    // ApplyBody checks sleep before wake, and the two calls clear each other's flag so that the
    // last one wins.
    pending_.wake = false;
    velocity_ = angularVelocity_ = Vector3(0);
    sleeping_ = true;
}

void Rigidbody::WakeUp() {
    pending_.wake = true;
    pending_.sleep = false;
    sleeping_ = false;
}

Rigidbody::Pending Rigidbody::TakePending() {
    Pending p = pending_;
    // Emptied on taking, so each push is applied once.
    pending_ = Pending{};
    return p;
}

void Rigidbody::SetSimulatedState(const Vector3& v, const Vector3& w, bool sleeping) {
    // Written directly, because SetVelocity would mark the result as a new request and discard
    // queued changes.
    velocity_ = v;
    angularVelocity_ = w;
    sleeping_ = sleeping;
}

}  // namespace vx
