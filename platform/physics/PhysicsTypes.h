// PhysicsTypes: the small value types of the physics API: force modes, controller flags, query
// options, bounds and ray hits.
#pragma once

#include <cstdint>
#include <limits>

#include "platform/engine/Math.h"

namespace vx {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// How AddForce turns its argument into motion.
enum class ForceMode {
    Force = 0,           // mass * units / s^2, spread over the next physics step
    Acceleration = 5,    // units / s^2, ignores mass
    Impulse = 1,         // mass * units / s, at once
    VelocityChange = 2,  // units / s, at once, ignores mass
};

// What the last CharacterController::Move touched.
enum CollisionFlags : uint32_t {
    CollisionNone = 0,
    CollisionSides = 1u << 0,
    CollisionAbove = 1u << 1,
    CollisionBelow = 1u << 2,
};

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

// Every layer but "Ignore Raycast" (layer 2).
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);
inline constexpr uint32_t kAllLayers = ~0u;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// An axis-aligned box in world units.
struct Bounds {
    Vector3 center{0};
    Vector3 extents{0};  // half the size
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }
    bool Contains(const Vector3& p) const;
    Vector3 ClosestPoint(const Vector3& p) const;
    void Encapsulate(const Vector3& p);
};

// One hit of a ray or shape cast. Pointers stay valid for the rest of the frame, since
// destruction waits for the frame end.
struct RaycastHit {
    Vector3 point{0};
    Vector3 normal{0};
    float distance = 0;
    Collider* collider = nullptr;

    Rigidbody* rigidbody() const;
    GameObject* gameObject() const;
    Transform* transform() const;
};

}  // namespace vx
