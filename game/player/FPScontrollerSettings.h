// FPScontrollerSettings: the motor's configuration records (movement, jumping, platforms,
// sliding, pushing, fall damage) with their defaults and run-time state.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace vx {
class GameObject;
}

namespace vx::game {

// A piecewise linear curve through (x, y) keys sorted by x; flat beyond the ends.
struct SlopeCurve {
    std::vector<Vector2> keys;
    float Evaluate(float x) const;
};

struct FPScontrollerMovement {
    float maxForwardSpeed = 10;    // units / s, rewritten every frame by the stance
    float maxSidewaysSpeed = 10;   // units / s
    float maxBackwardsSpeed = 10;  // units / s
    float WalkSpeed = 6;           // units / s forward and sideways; backwards is half
    float RunSpeed = 9;            // units / s
    bool canCrouch = true;
    float CrouchSpeed = 3;    // units / s, all directions
    float crouchHeight = 1.5f;  // units
    float crouchSmooth = 8;   // height changes use frame time / crouchSmooth
    bool canProne = true;
    float ProneSpeed = 1.5f;  // units / s
    float proneHeight = 0.7f;  // units
    // Speed factor by the slope of the motion, degrees.
    SlopeCurve slopeSpeedMultiplier{{{-90, 1}, {0, 1}, {90, 0}}};
    float maxGroundAcceleration = 30;  // units / s^2
    float maxAirAcceleration = 20;     // units / s^2
    float gravity = 10;                // units / s^2
    float maxFallSpeed = 20;           // units / s
    bool enableGravity = true;

    // State of the last move.
    uint32_t collisionFlags = 0;
    Vector3 velocity{0};
    Vector3 frameVelocity{0};  // taken over from a platform
    Vector3 hitPoint{0};
    Vector3 lastHitPoint{std::numeric_limits<float>::infinity(), 0, 0};
};

struct FPScontrollerJumping {
    bool enabled = true;
    float baseHeight = 1;      // units a tap reaches
    float extraHeight = 4.1f;  // units while held; rewritten every frame by running
    float perpAmount = 0;      // lean of the jump toward the ground normal
    float steepPerpAmount = 0.5f;

    bool jumping = false;
    bool holdingJumpButton = false;
    double lastStartTime = 0;
    double lastButtonDownTime = -100;  // -100: no press pending
    Vector3 jumpDir{0, 1, 0};
};

enum class FPSMovementTransferOnJump { None = 0, InitTransfer = 1, PermaTransfer = 2, PermaLocked = 3 };

struct FPScontrollerMovingPlatform {
    bool enabled = true;
    FPSMovementTransferOnJump movementTransfer = FPSMovementTransferOnJump::PermaTransfer;

    Ref<GameObject> hitPlatform;
    Ref<GameObject> activePlatform;
    Vector3 activeLocalPoint{0};
    Vector3 activeGlobalPoint{0};
    Quaternion activeLocalRotation{1, 0, 0, 0};
    Quaternion activeGlobalRotation{1, 0, 0, 0};
    glm::mat4 lastMatrix{1};
    Vector3 platformVelocity{0};
    bool newPlatform = false;
};

struct FPScontrollerSliding {
    bool enabled = true;
    float slidingSpeed = 15;  // units / s
    float sidewaysControl = 1;
    float speedControl = 0.4f;
};

struct FPScontrollerPushing {
    bool canPush = true;
    float pushPower = 2;
};

struct FallDamage {
    float fallLimit = 0.5f;  // seconds of falling before damage counts
    float fallDamageMultiplier = 5;
};

}  // namespace vx::game
