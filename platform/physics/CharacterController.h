// CharacterController: an upright capsule moved by sweeps (collide and slide) with a slope limit,
// a step offset and collision flags. It pushes nothing itself: contacts are reported through
// OnControllerColliderHit and the game decides what to push. Its object's scale and tilt do not
// change the capsule.
#pragma once

#include <vector>

#include "Collider.h"
#include "ControllerColliderHit.h"

namespace vx {

class CharacterController : public Collider {
public:
    float radius = 0.5f;        // units
    float height = 2.0f;        // end to end, caps included, units
    float slopeLimit = 45;      // degrees; steeper ground is not walked up
    float stepOffset = 0.3f;    // units; ledges up to this high are stepped onto
    float skinWidth = 0.02f;    // units kept between the capsule and what it touches
    float minMoveDistance = 0;  // units; shorter moves are ignored

    // Moves by `motion` (world units), sliding along what blocks; returns what was touched.
    uint32_t Move(const Vector3& motion);
    // Move for a velocity over this step's delta time, with gravity; true when grounded.
    bool SimpleMove(const Vector3& speed);

    bool isGrounded() const { return (flags_ & CollisionBelow) != 0; }
    uint32_t collisionFlags() const { return flags_; }
    Vector3 velocity() const { return velocity_; }  // of the last move, units / s
    // The capsule centre in world units.
    Vector3 WorldCenter() const;

    ColliderShape Shape() const override;
    bool ShapeIs(const ColliderShape& s) const override;
    void OnEnable() override;

private:
    uint32_t flags_ = CollisionNone;
    Vector3 velocity_{0};
    float fallSpeed_ = 0;  // SimpleMove's gravity
    bool warnedInactive_ = false;
};

}  // namespace vx
