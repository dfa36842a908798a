// FPScontroller: stance and running on frames, the motor step on frames or physics steps.
#include "FPScontroller.h"

#include <cmath>

#include "FallDamageReceiver.h"
#include "RemoteCopy.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/ControllerColliderHit.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace vx::game {

namespace {
constexpr float kJumpBuffer = 0.2f;   // seconds a press waits for the ground
constexpr float kBoundsMargin = 1.0f;  // units beyond the map's geometry before it counts as out
const char* const kStanceNames[] = {"stand", "crouch", "prone"};

Vector3 Horizontal(const Vector3& v) {
    return {v.x, 0, v.z};
}

// The spherical blend of two unit directions.
Vector3 SlerpDirection(const Vector3& a, const Vector3& b, float t) {
    // Rounding can push the dot product of unit vectors just past 1, where acos gives NaN.
    float angle = std::acos(math::Clamp(glm::dot(a, b), -1.0f, 1.0f));
    // Nearly equal directions have a sine close to zero, which the division below could not stand;
    // a straight blend is close enough there.
    if (angle < 1e-4f) return math::Normalized(math::Lerp(a, b, t));
    return math::Normalized((std::sin((1 - t) * angle) * a + std::sin(t * angle) * b) /
                            std::sin(angle));
}
}  // namespace

// Lets OnLadder and OffLadder be called by message name.
void FPScontroller::DescribeMessages(MessageTable& t) {
    t.Add("OnLadder", &FPScontroller::OnLadder);
    t.Add("OffLadder", &FPScontroller::OffLadder);
}

CharacterController* FPScontroller::controller() const {
    return controller_.Get();
}

// Records the capsule's upright height and centre before any stance reshapes it; StandUp eases
// back to these values.
void FPScontroller::Awake() {
    controller_ = GetComponent<CharacterController>();
    view_ = GetComponent<NetworkView>();
    if (auto* cc = controller_.Get()) {
        standartHeight = cc->height;
        centerY = cc->center.y;
    } else {
        GetWorld().log().Errorf("FPScontroller on '{}' needs a CharacterController; it stays still",
                                gameObject().name());
    }
    mainCamera = GetWorld().FindWithTag("MainCamera");
    canRun = true;
    canStand = true;
}

void FPScontroller::Start() {
    for (auto& c : gameObject().components())
        if (dynamic_cast<FallDamageReceiver*>(c.get())) health_ = c.get();
    previousPositionY = transform().position().y;
    // Starting from the present stance keeps ReportStance from logging it as a change on the first
    // frame.
    lastStance_ = crouch ? 1 : prone ? 2 : 0;
    FindMapBounds();
    StartSequence(ProneSetUp());
}

// Where prone is switched off, it is switched on for 0.2 seconds and then off again; where it is
// already on, nothing changes.
Sequence FPScontroller::ProneSetUp() {
    if (movement.canProne) co_return;
    movement.canProne = true;
    co_await Wait(0.2);
    movement.canProne = false;
}

float FPScontroller::Dt() const {
    return GetWorld().time().deltaTime();
}

// Inside a physics step the jump times must come from the fixed clock, which advances by the same
// steps as the motor.
double FPScontroller::Now() const {
    const Time& t = GetWorld().time();
    return t.inPhysicsStep ? t.fixedTime : t.time;
}

// --- frame update -------------------------------------------------------------------------

void FPScontroller::Update() {
    if (!controller_ || IsRemoteCopy(view_)) return;
    if (!runOnPhysicsStep) MotorStep();
    else if (inputJump) jumpLatched_ = true;  // physics steps may not fall in every frame
    UpdateRunning();
    // Set after UpdateRunning, which therefore decides by the previous frame's value. It stays
    // true while running.
    Walking = std::abs(movement.velocity.x) > 0.01f || std::abs(movement.velocity.z) > 0.01f;
    if (canControl) {
        if (movement.canCrouch && !onLadder) CrouchHandling();
        if (movement.canProne && !onLadder) ProneHandling();
        if (onLadder) {
            // A ladder skips both stance handlers, so the stance is cleared here on each frame and
            // the capsule eases upright.
            crouch = grounded = prone = false;
            StandUp(Dt());
        } else if (!crouch) {
            StandUp(Dt());
        }
    }
    ReportStance();
    CheckBounds();
}

void FPScontroller::UpdateRunning() {
    if (GetWorld().input().GetAxis("Vertical") <= 0.1f) return StopRunning();
    if (inputRun && canRun && !onLadder && Walking) {
        // CrouchHandling puts off the sweep for an upright player; it is made here, once, when a
        // run is about to start.
        if (roomAboveUnknown_) {
            canStandCrouch = !SomethingAbove(standartHeight);
            roomAboveUnknown_ = false;
        }
        if (canStand && canStandCrouch) StartRunning();
        return;
    }
    StopRunning();
}

// The backward speed is left alone, since running needs forward input.
void FPScontroller::StartRunning() {
    Running = true;
    movement.maxForwardSpeed = movement.maxSidewaysSpeed = movement.RunSpeed;
    jumping.extraHeight = jumping.baseHeight + 0.15f;
}

void FPScontroller::StopRunning() {
    Running = false;
    // Crouching and lying keep the speeds their own handlers set; without this return, walking
    // speed would overwrite them on the next frame.
    if (crouch || prone) return;
    movement.maxForwardSpeed = movement.maxSidewaysSpeed = movement.WalkSpeed;
    movement.maxBackwardsSpeed = movement.WalkSpeed * 0.5f;
    jumping.extraHeight = jumping.baseHeight;
}

void FPScontroller::CrouchHandling() {
    // canStand is false while something hangs over a crouched player, so the toggle cannot raise
    // the capsule into it.
    if (inputCrouch && !Running && !onLadder && canStand) {
        prone = false;
        crouch = !crouch;
    }
    // Upright and not running, only a start to run would read the room above: it is asked then.
    if (!crouch && !prone && !Running && !inputRun) {
        roomAboveUnknown_ = true;
        return;
    }
    roomAboveUnknown_ = false;
    bool free = !SomethingAbove(standartHeight);
    if (free) {
        if (inputJump && crouch) crouch = false;
        if (Running) {
            crouch = false;
            canStandCrouch = true;
            return;
        }
    }
    if (!crouch) {
        canStandCrouch = free;
        return;
    }
    // While crouched, both flags follow the sweep, which blocks standing up and running until
    // there is room for the full height.
    canStandCrouch = canStand = free;
    // The crouch speeds are set only while the capsule is still easing. They last afterwards
    // because StopRunning leaves them alone.
    if (prone || std::abs(controller_->height - movement.crouchHeight) <= 0.01f) return;
    ShapeToward(movement.crouchHeight, movement.crouchHeight * 0.5f, Dt());
    movement.maxForwardSpeed = movement.maxSidewaysSpeed = movement.maxBackwardsSpeed =
        movement.CrouchSpeed;
}

void FPScontroller::ProneHandling() {
    // `|| crouch` lets a player crouched under a low ceiling, where canStand is false, still lie
    // down.
    if (inputProne && !Running && !onLadder && (canStand || crouch)) {
        crouch = false;
        prone = !prone;
        if (prone)
            canStandCrouch = true;
        else
            GetUp();
    }
    if (inputJump && prone && canStand) GetUp();
    if (!prone && !Running) return;
    // Sweeps only 0.9 of the crouch height: getting up from prone needs room for a crouch, and
    // GetUp then chooses between crouching and standing.
    bool above = SomethingAbove(movement.crouchHeight * 0.9f);
    if (!above && Running) {
        if (prone) GetUp();
        return;
    }
    if (!prone) return;
    canStand = !above;
    if (!crouch && controller_->height > movement.proneHeight + 0.01f) {
        ShapeToward(movement.proneHeight, movement.proneHeight * 0.5f, Dt());
        movement.maxForwardSpeed = movement.maxSidewaysSpeed = movement.maxBackwardsSpeed =
            movement.ProneSpeed;
    }
}

// Ends in a crouch when the full height is blocked. While prone, canStandCrouch is kept current by
// CrouchHandling, which runs earlier in the frame if crouching is enabled.
void FPScontroller::GetUp() {
    prone = false;
    crouch = !canStandCrouch;
}

void FPScontroller::StandUp(float dt) {
    // The easing nears its goal without quite reaching it, so 0.01 short counts as upright.
    if (prone || controller_->height >= standartHeight - 0.01f) return;
    ShapeToward(standartHeight, centerY, dt);
}

// The capsule, its centre and the camera holder ease toward a stance by frame time / crouchSmooth.
void FPScontroller::ShapeToward(float height, float centre, float dt) {
    // Each call covers this share of the remaining way: with crouchSmooth 0.2 and a 0.02 s frame
    // it is a tenth, so a height going from 2 to 1 passes 1.9, then 1.81.
    float f = dt / movement.crouchSmooth;
    CharacterController& cc = *controller_;
    cc.height = math::Lerp(cc.height, height, f);
    cc.center.y = math::Lerp(cc.center.y, centre, f);
    if (GameObject* look = lookObj.Get()) {
        Vector3 p = look->transform().localPosition();
        p.y = math::Lerp(p.y, height, f);
        look->transform().SetLocalPosition(p);
    }
}

// Whether a sphere of the capsule's radius, swept up from the feet over `distance`, would meet
// anything. Five rays from inside the capsule stand in for the sphere: rays leave the capsule
// they start in, and the player's own colliders (hit boxes) are passed over by name of tree.
bool FPScontroller::SomethingAbove(float distance) {
    Physics* physics = GetWorld().GetSubsystem<Physics>();
    if (!physics || !(distance > 0)) return false;
    const CharacterController& cc = *controller_;
    Transform& root = transform();
    Vector3 feet = root.position();
    float startY = std::max(cc.center.y, cc.radius);  // inside the capsule whatever its height
    // With radius 0.4, centre 1 and distance 2 the rays start at 1 and run 1.4, ending 2.4 above
    // the feet.
    float reach = distance + cc.radius - startY;      // the sphere's top at the end of the sweep
    if (reach <= 0) return false;
    // Slightly inside the radius, so that a wall the capsule merely touches is not taken for a
    // ceiling.
    float r = cc.radius * 0.9f;
    const Vector3 offsets[] = {{0, 0, 0}, {r, 0, 0}, {-r, 0, 0}, {0, 0, r}, {0, 0, -r}};
    for (const Vector3& o : offsets) {
        Vector3 start = feet + Vector3(o.x, startY, o.z);
        // All hits are needed, not just the nearest, because the first may be one of the player's
        // own colliders with a ceiling behind it.
        for (const RaycastHit& hit : physics->RaycastAll(start, math::Up(), reach,
                                                         kDefaultRaycastLayers,
                                                         QueryTriggerInteraction::Ignore)) {
            Transform* t = hit.transform();
            if (t && !t->IsChildOf(root)) return true;
        }
    }
    return false;
}

// --- physics step -------------------------------------------------------------------------

void FPScontroller::FixedUpdate() {
    if (!controller_ || IsRemoteCopy(view_)) return;
    float dt = Dt();
    auto& p = movingPlatform;
    if (p.enabled && p.activePlatform) {
        // The first step on a new platform only stores its matrix; the velocity is measured from
        // the next one, over a full physics step.
        if (!p.newPlatform && dt > 0) {
            glm::mat4 now = p.activePlatform->transform().localToWorldMatrix();
            // Follows the point the player stands on, not the platform's origin, so a turning
            // platform carries speed too. A move of 0.1 units in 0.02 s gives 5 units per second.
            Vector3 at = Vector3(now * Vector4(p.activeLocalPoint, 1));
            Vector3 before = Vector3(p.lastMatrix * Vector4(p.activeLocalPoint, 1));
            p.platformVelocity = (at - before) / dt;
        }
        p.lastMatrix = p.activePlatform->transform().localToWorldMatrix();
        p.newPlatform = false;
    } else {
        p.platformVelocity = Vector3(0);
    }
    // Runs after the platform's velocity is refreshed, since a jump in this step may take it over.
    if (runOnPhysicsStep) MotorStep();
}

// --- motor step ---------------------------------------------------------------------------

void FPScontroller::MotorStep() {
    float dt = Dt();
    if (dt <= 0) return;  // no time passed: nothing moves, nothing is divided by zero
    bool pressed = runOnPhysicsStep ? jumpLatched_ : inputJump;
    // One step uses up the press. The return above comes first, so a step without time does not
    // lose it.
    jumpLatched_ = false;
    Vector3 velocity = ApplyInputVelocityChange(movement.velocity, dt);
    if (movement.enableGravity) {
        if ((crouch || prone) && pressed) return;  // the press stands the player up instead
        velocity = ApplyGravityAndJumping(velocity, dt, pressed);
    }
    // Comes after the jump decision: a jump has cleared `grounded`, so only PermaLocked still
    // follows the platform in that step.
    if (MoveWithPlatform()) FollowPlatform();

    CharacterController& cc = *controller_;
    Transform& tr = transform();
    // Taken after FollowPlatform, so the platform's carry is not counted as the player's own
    // velocity below.
    Vector3 lastPosition = tr.position();
    Vector3 offset = velocity * dt;
    // Presses a grounded player down by at least the step height, so that stairs and downhill
    // slopes do not break contact. UpdateGrounding gives it back if the ground is lost.
    float pushDown = std::max(cc.stepOffset, glm::length(Horizontal(offset)));
    if (grounded) offset -= pushDown * math::Up();

    // Both are cleared before Move because OnControllerColliderHit fills them in from the contacts
    // Move reports.
    movingPlatform.hitPlatform.Reset();
    groundNormal = Vector3(0);
    movement.collisionFlags = cc.Move(offset);
    // Kept for the next step, whose contacts compare their point and normal with these.
    movement.lastHitPoint = movement.hitPoint;
    lastGroundNormal = groundNormal;

    auto& p = movingPlatform;
    // A changed platform gets its matrix stored at once; newPlatform tells FixedUpdate that there
    // is no earlier one to measure from.
    if (p.enabled && p.hitPlatform && p.activePlatform.Get() != p.hitPlatform.Get()) {
        p.activePlatform = p.hitPlatform;
        p.lastMatrix = p.activePlatform->transform().localToWorldMatrix();
        p.newPlatform = true;
    }

    // Walls slow the player down without turning the velocity.
    Vector3 oldH = Horizontal(velocity);
    Vector3 moved = (tr.position() - lastPosition) / dt;
    // The share of the wanted horizontal motion that was achieved: wanting 4 along x and getting 1
    // gives 0.25, so a speed of 1 remains. The clamp keeps a shove from reversing or raising the
    // speed.
    float projected = glm::dot(oldH, oldH) > 0 ? glm::dot(Horizontal(moved), oldH) / glm::dot(oldH, oldH)
                                               : 0.0f;
    movement.velocity = oldH * math::Clamp01(projected) + math::Up() * moved.y;
    // Moving lower than asked has two causes. Going down, it is the extra push toward the ground,
    // which must not count as falling speed; otherwise something stopped the rise.
    if (movement.velocity.y < velocity.y - 0.001f) {
        if (movement.velocity.y < 0)
            movement.velocity.y = velocity.y;
        else
            jumping.holdingJumpButton = false;  // the head hit something
    }
    UpdateGrounding(pushDown);
    if (MoveWithPlatform()) KeepPlatformPoint();
    // Passes the speed asked for before the collision, as contact with the ground has already cut
    // the measured one.
    TrackFall(dt, -velocity.y);
}

Vector3 FPScontroller::ApplyInputVelocityChange(Vector3 velocity, float dt) {
    if (!canControl) inputMoveDirection = Vector3(0);
    Vector3 desired;
    if (IsSliding()) {
        // groundNormal still comes from the previous step's Move here. Its horizontal part points
        // downhill.
        Vector3 downhill = math::Normalized(Horizontal(groundNormal));
        Vector3 along = downhill * glm::dot(inputMoveDirection, downhill);
        Vector3 rest = inputMoveDirection - along;
        // With speedControl 0.4 and slidingSpeed 15, steering straight downhill slides at 21 and
        // straight uphill at 9.
        desired = (downhill + along * sliding.speedControl + rest * sliding.sidewaysControl) *
                  sliding.slidingSpeed;
    } else {
        desired = DesiredHorizontalVelocity();
    }
    if (movingPlatform.enabled &&
        movingPlatform.movementTransfer == FPSMovementTransferOnJump::PermaTransfer) {
        // The speed taken from the platform joins the target, so steering in the air does not
        // brake it away. A ground contact sets frameVelocity to zero.
        desired += movement.frameVelocity;
        desired.y = 0;
    }
    if (grounded) {
        // Into the ground plane, keeping the speed.
        Vector3 sideways = glm::cross(math::Up(), desired);
        desired = math::Normalized(glm::cross(sideways, groundNormal)) * glm::length(desired);
    } else {
        // Keeps falling speed out of the acceleration limit below; ApplyGravityAndJumping takes it
        // up again from movement.velocity.
        velocity.y = 0;
    }
    // An acceleration of 20 allows a change of at most 0.4 in a 0.02 s step.
    Vector3 change = math::ClampMagnitude(desired - velocity, GetMaxAcceleration(grounded) * dt);
    if (grounded || canControl) velocity += change;
    // An uphill target has an upward part, which is cut so that walking up a slope does not launch
    // the player.
    if (grounded) velocity.y = std::min(velocity.y, 0.0f);
    return velocity;
}

Vector3 FPScontroller::DesiredHorizontalVelocity() const {
    Vector3 local = transform().InverseTransformDirection(inputMoveDirection);
    float maxSpeed = MaxSpeedInDirection(local);
    if (grounded) {
        // The slope is read from the last step's velocity, not the ground: positive when climbing,
        // negative when descending, so the curve can treat the two differently.
        float slope = std::asin(math::Clamp(math::Normalized(movement.velocity).y, -1.0f, 1.0f)) *
                      math::Rad2Deg;
        maxSpeed *= movement.slopeSpeedMultiplier.Evaluate(slope);
    }
    // The input's length scales the speed, so a half-length direction moves at half the limit.
    return transform().TransformDirection(local * maxSpeed);
}

Vector3 FPScontroller::ApplyGravityAndJumping(Vector3 velocity, float dt, bool pressed) {
    auto& j = jumping;
    double now = Now();
    // Letting go of the button also drops a press that is still waiting for the ground. The
    // negative time marks that none is pending.
    if (!(pressed || inputJumpHeld) || !canControl) {
        j.holdingJumpButton = false;
        j.lastButtonDownTime = -100;
    }
    // Only the first moment counts; keeping the button down does not renew the wait.
    if (pressed && canControl && j.lastButtonDownTime < 0) j.lastButtonDownTime = now;

    if (grounded) {
        velocity.y = std::min(0.0f, velocity.y) - movement.gravity * dt;
    } else {
        // Starts from movement.velocity because the vertical part of `velocity` was zeroed for the
        // acceleration limit.
        velocity.y = movement.velocity.y - movement.gravity * dt;
        // Holding the button cancels gravity for extraHeight / take-off speed seconds.
        if (j.jumping && j.holdingJumpButton &&
            now < j.lastStartTime + j.extraHeight / CalculateJumpVerticalSpeed(j.baseHeight))
            velocity += j.jumpDir * movement.gravity * dt;
        velocity.y = std::max(velocity.y, -movement.maxFallSpeed);
    }
    if (!grounded) return velocity;
    // With the button still down, a press 0.15 s before landing jumps on touching ground; one 0.25
    // s before does not.
    if (!(j.enabled && canControl && now - j.lastButtonDownTime < kJumpBuffer)) {
        j.holdingJumpButton = false;
        return velocity;
    }
    // Must be cleared before Move, or MotorStep would push the player back down in the take-off
    // step.
    grounded = false;
    j.jumping = true;
    j.lastStartTime = now;
    j.lastButtonDownTime = -100;
    j.holdingJumpButton = true;
    // 0 jumps straight up and 1 along the ground's normal, with separate settings for steep
    // ground.
    float lean = TooSteep() ? j.steepPerpAmount : j.perpAmount;
    Vector3 normal = math::Normalized(groundNormal);
    j.jumpDir = glm::length(normal) > 0 ? SlerpDirection(math::Up(), normal, lean) : math::Up();
    // Dropping the downward speed first gives the same take-off speed whatever the player was
    // doing.
    velocity.y = 0;
    velocity += j.jumpDir * CalculateJumpVerticalSpeed(j.baseHeight);
    if (movingPlatform.enabled && Transfers()) {
        movement.frameVelocity = movingPlatform.platformVelocity;
        velocity += movingPlatform.platformVelocity;
    }
    SendMessage("OnJump");
    Report("jump", {{"position", transform().position()}, {"running", Running}});
    return velocity;
}

bool FPScontroller::Transfers() const {
    auto t = movingPlatform.movementTransfer;
    return t == FPSMovementTransferOnJump::InitTransfer ||
           t == FPSMovementTransferOnJump::PermaTransfer;
}

bool FPScontroller::MoveWithPlatform() const {
    auto& p = movingPlatform;
    return p.enabled &&
           (grounded || p.movementTransfer == FPSMovementTransferOnJump::PermaLocked) &&
           p.activePlatform;
}

void FPScontroller::FollowPlatform() {
    auto& p = movingPlatform;
    Transform& platform = p.activePlatform->transform();
    // The remembered point is where the player stood, in the platform's space; its distance from
    // the old world position is how far the platform carried it.
    Vector3 moveDistance = platform.TransformPoint(p.activeLocalPoint) - p.activeGlobalPoint;
    if (glm::dot(moveDistance, moveDistance) > 0) controller_->Move(moveDistance);
    if (!p.activePlatform) return;  // a contact handler may have removed it
    Quaternion now = platform.rotation() * p.activeLocalRotation;
    // Only the turn about the vertical is taken over, so a tilting platform does not tip the
    // player.
    float yaw = math::DeltaAngle(0, math::EulerAngles(now * glm::inverse(p.activeGlobalRotation)).y);
    if (std::abs(yaw) > 1e-3f) transform().Rotate(Vector3(0, yaw, 0));
}

void FPScontroller::KeepPlatformPoint() {
    auto& p = movingPlatform;
    const CharacterController& cc = *controller_;
    Transform& platform = p.activePlatform->transform();
    // The centre of the capsule's lower sphere: with centre 1, height 2 and radius 0.4 it lies 0.4
    // above the feet.
    p.activeGlobalPoint =
        transform().position() + math::Up() * (cc.center.y - cc.height * 0.5f + cc.radius);
    p.activeLocalPoint = platform.InverseTransformPoint(p.activeGlobalPoint);
    p.activeGlobalRotation = transform().rotation();
    p.activeLocalRotation = glm::inverse(platform.rotation()) * p.activeGlobalRotation;
}

// Runs after Move, comparing the flag with the new contacts. OnFall is sent only when the ground
// is lost without a jump, as a jump clears `grounded` itself.
void FPScontroller::UpdateGrounding(float pushDown) {
    auto& p = movingPlatform;
    if (grounded && !IsGroundedTest()) {
        grounded = false;
        if (p.enabled && Transfers()) {
            // Leaving a moving platform's edge keeps its speed, as a jump does.
            movement.frameVelocity = p.platformVelocity;
            movement.velocity += p.platformVelocity;
        }
        SendMessage("OnFall");
        // Takes back the push MotorStep added, which would otherwise drop the player suddenly at
        // an edge.
        transform().SetPosition(transform().position() + math::Up() * pushDown);
    } else if (!grounded && IsGroundedTest()) {
        grounded = true;
        jumping.jumping = false;
        // What a jump took from the platform it leaves again; a new one's speed is not known yet.
        if (p.enabled && Transfers() && !p.newPlatform) movement.velocity -= p.platformVelocity;
        SendMessage("OnLand");
    }
}

// Fall time and landing speed are taken from the motor's own steps, so a fall hurts the same at
// any frame rate.
void FPScontroller::TrackFall(float dt, float landingSpeed) {
    float y = transform().position().y;
    playerYSpeed = (previousPositionY - y) / dt;
    // Only descending time counts, so the rising half of a jump adds nothing toward the fall
    // limit.
    if (!grounded && playerYSpeed > 0) timeInAir += dt;
    if (onLadder) timeInAir = 0;
    previousPositionY = y;
    // Past this point the code runs only on a change of grounding, and past the next check only on
    // landing.
    if (grounded == previousGrounded) return;
    previousGrounded = grounded;
    if (!grounded) return;
    float damage = 0;
    if (timeInAir > fallDamage.fallLimit)
        damage = std::max(0.0f, landingSpeed) * fallDamage.fallDamageMultiplier;
    if (damage > 0)
        if (auto* receiver = dynamic_cast<FallDamageReceiver*>(health_.Get()))
            receiver->ApplyFallDamage(damage);
    // Harmless landings are logged too, with damage 0.
    Report("land", {{"fall_time", timeInAir}, {"damage", damage}});
    timeInAir = 0;
}

// --- contacts, queries, messages ----------------------------------------------------------

void FPScontroller::OnControllerColliderHit(const ControllerColliderHit& hit) {
    // Move may report several contacts; the flattest one met while moving down becomes the ground.
    if (hit.normal.y > 0 && hit.normal.y > groundNormal.y && hit.moveDirection.y < 0) {
        Vector3 d = hit.point - movement.lastHitPoint;
        bool lastIsZero = glm::dot(lastGroundNormal, lastGroundNormal) == 0;
        // When the contact point has moved by no more than about 0.03 units, the last normal is
        // kept, so a player at rest on an edge does not flicker between two slopes.
        groundNormal = (glm::dot(d, d) > 0.001f || lastIsZero) ? hit.normal : lastGroundNormal;
        movingPlatform.hitPlatform = hit.gameObject;
        movement.hitPoint = hit.point;
        movement.frameVelocity = Vector3(0);
    }
    Rigidbody* body = hit.rigidbody;
    // A body mostly underfoot is not pushed: the move may point down by no more than 0.3. The push
    // replaces the body's velocity and is level.
    if (pushing.canPush && body && !body->isKinematic && hit.moveDirection.y >= -0.3f)
        body->SetVelocity(Vector3(hit.moveDirection.x, 0, hit.moveDirection.z) * pushing.pushPower);
}

void FPScontroller::OnLadder() {
    onLadder = true;
    inputMoveDirection = Vector3(0);
    // With gravity off, MotorStep also skips ApplyGravityAndJumping, so there is no jumping from a
    // ladder.
    movement.enableGravity = false;
}

void FPScontroller::OffLadder(Vector3) {
    onLadder = false;
    movement.enableGravity = true;
}

bool FPScontroller::IsSliding() const {
    return grounded && sliding.enabled && TooSteep();
}

bool FPScontroller::IsTouchingCeiling() const {
    return (movement.collisionFlags & CollisionAbove) != 0;
}

// The normal's y is the cosine of the slope: at a limit of 45 degrees the bound is about 0.71, and
// a 60 degree slope with 0.5 is too steep. A zero normal, meaning no contact, counts as steep as
// well.
bool FPScontroller::TooSteep() const {
    float limit = controller_ ? controller_->slopeLimit : 45.0f;
    return groundNormal.y <= std::cos(limit * math::Deg2Rad);
}

void FPScontroller::SetVelocity(const Vector3& velocity) {
    // As if in the air, so the next step does not cut an upward velocity to zero.
    grounded = false;
    movement.velocity = velocity;
    movement.frameVelocity = Vector3(0);
    SendMessage("OnExternalVelocity", {}, SendMessageOptions::RequireReceiver);
}

// The limits form an ellipse, not a box. With sideways 6 and backward 3, m is 0.5: straight back
// gives 3, straight sideways 6, and diagonals fall between.
float FPScontroller::MaxSpeedInDirection(const Vector3& d) const {
    if (glm::dot(d, d) == 0) return 0;
    float m = (d.z > 0 ? movement.maxForwardSpeed : movement.maxBackwardsSpeed) /
              movement.maxSidewaysSpeed;
    Vector3 t = math::Normalized(Vector3(d.x, 0, d.z / m));
    t = Vector3(t.x, 0, t.z * m);
    return glm::length(t) * movement.maxSidewaysSpeed;
}

// The speed that just reaches the height against gravity: height 1 under gravity 8 needs 4.
float FPScontroller::CalculateJumpVerticalSpeed(float targetJumpHeight) const {
    return std::sqrt(2 * targetJumpHeight * movement.gravity);
}

float FPScontroller::GetMaxAcceleration(bool isGrounded) const {
    return isGrounded ? movement.maxGroundAcceleration : movement.maxAirAcceleration;
}

// --- events -------------------------------------------------------------------------------

int FPScontroller::Actor() const {
    const NetworkView* view = view_.Get();
    // Without a network view, events are logged under actor 0.
    return view ? view->ownerId() : 0;
}

void FPScontroller::Report(std::string_view type, const EventFields& fields) {
    MatchEventLog& log = MatchEventLog::Of(GetWorld());
    if (log.isOpen()) log.Write(type, Actor(), fields);
}

void FPScontroller::ReportStance() {
    // The number indexes kStanceNames; should both flags be set, crouch wins.
    int stance = crouch ? 1 : prone ? 2 : 0;
    if (stance == lastStance_) return;
    lastStance_ = stance;
    Report("stance", {{"stance", kStanceNames[stance]}});
}

// The map's extent is the box around its static geometry, the player's own colliders aside.
void FPScontroller::FindMapBounds() {
    hasMapBounds_ = false;
    for (Collider* c : GetWorld().FindObjectsOfType<Collider>()) {
        // Triggers, anything on a rigidbody, the player's own tree and other characters are not
        // fixed geometry and would stretch the box.
        if (c->isTrigger || c->attachedRigidbody() || c->transform().IsChildOf(transform().root()) ||
            dynamic_cast<CharacterController*>(c))
            continue;
        Bounds b = c->bounds();
        if (!hasMapBounds_) {
            // The first collider sets the box; enclosing it in an empty one could pull in a place
            // the map does not reach.
            mapBounds_ = b;
            hasMapBounds_ = true;
        } else {
            mapBounds_.Encapsulate(b.min());
            mapBounds_.Encapsulate(b.max());
        }
    }
}

void FPScontroller::CheckBounds() {
    if (!hasMapBounds_) return;
    Vector3 p = transform().position();
    Vector3 lo = mapBounds_.min() - Vector3(kBoundsMargin), hi = mapBounds_.max() + Vector3(kBoundsMargin);
    // There is no upper limit, so being high above the map is not out. With a lowest x of -50, out
    // begins below -51.
    bool out = p.x < lo.x || p.x > hi.x || p.z < lo.z || p.z > hi.z || p.y < lo.y;
    // Logged once on crossing out; coming back inside arms it again.
    if (out && !outOfBounds_) Report("out_of_bounds", {{"position", p}});
    outOfBounds_ = out;
}

bool FPScontroller::OutOfBounds() const {
    return outOfBounds_;
}

}  // namespace vx::game
