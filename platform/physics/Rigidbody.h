// Rigidbody: makes its object's collider move under forces and gravity. The state lives here and
// the physics world reads and writes it around each step, so the component works before the
// world has picked it up.
#pragma once

#include "PhysicsTypes.h"
#include "platform/engine/Component.h"

namespace vx {

class Rigidbody : public Component {
public:
    float mass = 1;             // kg
    float drag = 0;             // linear damping, 1/s
    float angularDrag = 0.05f;  // angular damping, 1/s
    bool useGravity = true;
    bool isKinematic = false;  // follows its Transform, pushes but is never pushed

    Vector3 velocity() const { return velocity_; }
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const { return angularVelocity_; }  // radians / s
    void SetAngularVelocity(const Vector3& w);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    // A force given in the body's own axes.
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& position,
                            ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // A push away from `position` that fades to nothing at `radius` (0: no fall-off); the
    // push point is lowered by `upwardsModifier` so bodies are also thrown up.
    void AddExplosionForce(float force, const Vector3& position, float radius,
                           float upwardsModifier = 0, ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;

    void Sleep();
    void WakeUp();
    bool IsSleeping() const { return sleeping_; }

    // What the physics world takes once per step.
    struct Pending {
        Vector3 force{0}, torque{0};   // this step
        Vector3 deltaV{0}, deltaW{0};  // at once
        bool velocitySet = false, sleep = false, wake = false;
    };
    Pending TakePending();
    // Written back by the physics world after each step.
    void SetSimulatedState(const Vector3& v, const Vector3& w, bool sleeping);

private:
    void AddLinear(const Vector3& amount, ForceMode mode);
    void AddAngular(const Vector3& amount, ForceMode mode);

    Vector3 velocity_{0}, angularVelocity_{0};
    bool sleeping_ = false;
    Pending pending_;
};

}  // namespace vx
