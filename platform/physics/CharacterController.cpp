// CharacterController: moves its object by the physics world's capsule sweeps and reports the
// contacts once the move is done.
#include "CharacterController.h"

#include <cmath>

#include "Physics.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace vx {

// Moves an object by sweeping its capsule through Physics and keeps the flags and velocity of the
// last completed sweep. Move places the object, refreshes the collider and only then reports each
// hit to the object's components; SimpleMove adds gravity on top of Move. A refused move leaves
// flags and velocity as they were.
ColliderShape CharacterController::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center;
    s.radius = radius;
    // A capsule cannot be shorter than its two caps: radius 0.5 with height 0.6 gives height 1.
    s.height = std::max(height, 2 * radius);
    s.direction = 1;
    return s;
}

bool CharacterController::ShapeIs(const ColliderShape& s) const {
    // Needs the same minimum height as Shape(), or a short controller would never match its own
    // description.
    return s.kind == ColliderShape::Kind::Capsule && s.center == center && s.radius == radius &&
           s.height == std::max(height, 2 * radius) && s.direction == 1;
}

void CharacterController::OnEnable() {
    flags_ = CollisionNone;
    velocity_ = Vector3(0);
    warnedInactive_ = false;
    Collider::OnEnable();
}

Vector3 CharacterController::WorldCenter() const {
    return transform().position() + transform().rotation() * center;
}

uint32_t CharacterController::Move(const Vector3& motion) {
    World& world = GetWorld();
    if (!math::Finite(motion)) {
        world.log().Errorf("CharacterController on '{}': Move needs a finite motion",
                           gameObject().name());
        return flags_;
    }
    if (!isActiveAndEnabled()) {
        // A motor keeps calling while its controller is switched off (vehicles): say it once.
        if (!warnedInactive_)
            world.log().Warningf("CharacterController on '{}': Move on an inactive controller",
                                 gameObject().name());
        warnedInactive_ = true;
        return flags_;
    }
    // With the default limit of 0 even a zero motion is swept.
    if (glm::length(motion) < minMoveDistance) return flags_;
    Physics* physics = world.GetSubsystem<Physics>();
    Physics::MoveResult result;
    Vector3 before = transform().position();
    if (!physics || !physics->SweepController(*this, motion, result)) return flags_;
    // The sweep yields the capsule's centre, so the rotated offset is taken off to get the
    // object's position.
    transform().SetPosition(result.center - transform().rotation() * center);
    physics->Refresh(*this);  // others' queries this frame see the capsule where it now is
    flags_ = result.flags;
    float dt = world.time().deltaTime();
    // Measured from the distance really covered, so a blocked move reports less than was asked
    // for.
    velocity_ = dt > 0 ? (transform().position() - before) / dt : Vector3(0);
    // The object is placed before anyone hears of the contacts, so handlers see the final pose.
    Ref<CharacterController> self(this);
    // Collected before any handler runs, because a handler may change the object's component list.
    std::vector<Ref<Component>> receivers;
    for (auto& c : gameObject().components())
        if (c->Type().Overrides(Callback::OnControllerColliderHit)) receivers.emplace_back(c.get());
    for (auto& hit : result.hits) {
        hit.controller = this;
        for (auto& r : receivers) {
            if (!self || IsDestroying()) return flags_;
            Component* c = r.Get();
            if (!c || c->IsDestroying() || !hit.collider || hit.collider->IsDestroying()) continue;
            try {
                c->OnControllerColliderHit(hit);
            } catch (const std::exception& e) {
                world.log().Errorf("OnControllerColliderHit of {} on '{}' failed: {}",
                                   c->Type().name, gameObject().name(), e.what());
            }
        }
    }
    return flags_;
}

bool CharacterController::SimpleMove(const Vector3& speed) {
    float dt = GetWorld().time().deltaTime();
    Physics* physics = GetWorld().GetSubsystem<Physics>();
    float g = physics ? -physics->gravity().y : 9.81f;
    // isGrounded() still tells the outcome of the previous move here. At g 9.81 and dt 0.02,
    // successive airborne steps from rest fall at 0.1962, then 0.3924 units / s.
    fallSpeed_ = isGrounded() ? 0 : fallSpeed_ + g * dt;
    // speed.y is ignored. The max keeps one step of gravity pressing down while grounded, so the
    // sweep can touch the ground again and renew CollisionBelow.
    Move(Vector3(speed.x, -std::max(fallSpeed_, g * dt), speed.z) * dt);
    return isGrounded();
}

}  // namespace vx
