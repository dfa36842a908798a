// FPScontroller: the local player's motor on the character controller: walking, running,
// crouching, prone, jumping, gravity, sliding, moving platforms, pushing, ladders, fall damage.
#pragma once

#include <string>
#include <vector>

#include "FPScontrollerSettings.h"
#include "game/common/MatchEventLog.h"
#include "platform/physics/Bounds.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace vx {
class CharacterController;
class NetworkView;
}

namespace vx::game {

class FPScontroller : public Component {
public:
    FPScontrollerMovement movement;
    FPScontrollerJumping jumping;
    FPScontrollerMovingPlatform movingPlatform;
    FPScontrollerSliding sliding;
    FPScontrollerPushing pushing;
    FallDamage fallDamage;

    std::vector<std::string> tagsToShoot;  // targets for automatic fire
    bool canControl = true;
    Ref<GameObject> lookObj;  // camera holder whose local height follows the stance
    bool runOnPhysicsStep = false;
    bool Running = false, Walking = false, canRun = true;
    Ref<GameObject> mainCamera;
    bool onLadder = false;

    // Written by the input component after every frame.
    Vector3 inputMoveDirection{0};
    bool inputJump = false;      // pressed this frame
    bool inputJumpHeld = false;  // held: keeps a press pending and a jump rising
    bool inputRun = false;
    bool inputCrouch = false;
    bool inputProne = false;

    bool crouch = false, prone = false;
    float standartHeight = 2, centerY = 1;
    bool canStand = true, canStandCrouch = true;
    bool grounded = true;
    Vector3 groundNormal{0}, lastGroundNormal{0};
    float playerYSpeed = 0;  // units / s, positive downward
    float previousPositionY = 0;
    bool previousGrounded = true;
    float timeInAir = 0;  // seconds

    static void DescribeMessages(MessageTable& t);

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnControllerColliderHit(const ControllerColliderHit& hit) override;

    void OnLadder();
    void OffLadder(Vector3 unused);

    bool IsJumping() const { return jumping.jumping; }
    bool IsSliding() const;
    bool IsTouchingCeiling() const;
    bool IsGrounded() const { return grounded; }
    bool IsGroundedTest() const { return groundNormal.y > 0.01f; }
    bool TooSteep() const;
    Vector3 GetDirection() const { return inputMoveDirection; }
    void SetControllable(bool controllable) { canControl = controllable; }
    void SetVelocity(const Vector3& velocity);
    float MaxSpeedInDirection(const Vector3& desiredMovementDirection) const;
    float CalculateJumpVerticalSpeed(float targetJumpHeight) const;
    float GetMaxAcceleration(bool isGrounded) const;
    CharacterController* controller() const;
    // Outside the map's geometry (or under it) now; reported once per exit as "out_of_bounds".
    bool OutOfBounds() const;

private:
    Sequence ProneSetUp();
    float Dt() const;
    double Now() const;
    // --- frame update ---
    void UpdateRunning();
    void StartRunning();
    void StopRunning();
    void CrouchHandling();
    void ProneHandling();
    void GetUp();
    void StandUp(float dt);
    void ShapeToward(float height, float centre, float dt);
    bool SomethingAbove(float distance);
    // --- motor step ---
    void MotorStep();
    Vector3 ApplyInputVelocityChange(Vector3 velocity, float dt);
    Vector3 ApplyGravityAndJumping(Vector3 velocity, float dt, bool pressed);
    Vector3 DesiredHorizontalVelocity() const;
    bool MoveWithPlatform() const;
    void FollowPlatform();
    void KeepPlatformPoint();
    void UpdateGrounding(float pushDown);
    bool Transfers() const;
    void TrackFall(float dt, float landingSpeed);
    // --- events ---
    void Report(std::string_view type, const EventFields& fields = {});
    void ReportStance();
    void CheckBounds();
    void FindMapBounds();
    int Actor() const;

    Ref<CharacterController> controller_;
    Ref<NetworkView> view_;
    Ref<Component> health_;  // the FallDamageReceiver, if any
    bool jumpLatched_ = false;  // a press that no motor step has seen yet
    bool roomAboveUnknown_ = false;  // canStandCrouch not asked since the player stood upright
    int lastStance_ = 0;
    bool hasMapBounds_ = false, outOfBounds_ = false;
    Bounds mapBounds_;
};

}  // namespace vx::game
