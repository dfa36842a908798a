// PhysicsTypes: the small enums and constants of the physics API: force modes, controller
// flags, query options and layer masks.
#pragma once

#include <cstdint>
#include <limits>

#include "Bounds.h"
#include "RaycastHit.h"
#include "platform/engine/Math.h"

namespace vx {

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

}  // namespace vx
