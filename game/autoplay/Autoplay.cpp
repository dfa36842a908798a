// Autoplay: walks planned on the navigation mesh, the view turned toward the way ahead, jumps
// over what a look ahead finds low enough, now and then a crouch or a moment lying down.
#include "Autoplay.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Physics.h"

namespace vx::game {

namespace {

constexpr float kCornerReach = 0.7f;  // units: close enough to a corner to head for the next
constexpr float kHeadway = 1.0f;      // units that count as getting somewhere
constexpr double kGiveUpAfter = 3.0;  // seconds without headway before another way is tried
constexpr float kStoreyDrop = 2.5f;   // units: a drop that counts as a fall
constexpr float kTeleport = 5.0f;     // units in one frame: a respawn, not a walk
// Seconds between looks ahead for something to jump over while nothing is near: a glance every
// few frames sees an obstacle before a walker reaches it, and a ray each frame made the world's
// colliders be brought up to date once more before every physics step.
constexpr double kLookAheadEvery = 0.1;

struct AutoplaySlot {
    std::unique_ptr<Autoplay> autoplay;
};

Vector3 Flat(const Vector3& v) {
    return {v.x, 0, v.z};
}

}  // namespace

std::string AutoplaySummary::Text(const std::string& map) const {
    std::string text = fmt::format("map {}: played {:.1f} s, walked {:.1f} m, {} jump{}, {} fall{}",
                                   map, timePlayed, distanceWalked, jumps, jumps == 1 ? "" : "s",
                                   falls, falls == 1 ? "" : "s");
    return gunner ? text + "; " + gunner->Text() : text;
}

AutoplaySummary Autoplay::summary() const {
    AutoplaySummary s = summary_;
    if (const AutoplayGunner* g = AutoplayGunner::Find(world_)) s.gunner = g->summary();
    return s;
}

Autoplay::Autoplay(World& world, uint64_t seed) : world_(world), seed_(seed), rng_(seed) {}

void Autoplay::JoinThroughMenu(std::string preferredTeam) {
    teamMenu_ = std::make_unique<AutoplayTeamMenu>(world_, seed_, std::move(preferredTeam));
}

Autoplay::~Autoplay() {
    world_.input().RemoveSource(this);
}

Autoplay& Autoplay::Attach(World& world, uint64_t seed, bool armed) {
    Detach(world);
    auto& slot = world.Statics<AutoplaySlot>();
    slot.autoplay = std::make_unique<Autoplay>(world, seed);
    world.input().AddSource(slot.autoplay.get());
    // Sampled after the walker, so its look wins while it has a target.
    if (armed) AutoplayGunner::Attach(world, seed);
    return *slot.autoplay;
}

Autoplay* Autoplay::Find(World& world) {
    return world.Statics<AutoplaySlot>().autoplay.get();
}

void Autoplay::Detach(World& world) {
    AutoplayGunner::Detach(world);
    world.Statics<AutoplaySlot>().autoplay.reset();
}

float Autoplay::Uniform(float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng_);
}

bool Autoplay::Chance(float p) {
    return Uniform(0, 1) < p;
}

void Autoplay::Press(InputFrame& frame, KeyCode key) {
    frame.keys.set(static_cast<size_t>(key));
}

// The body is looked up again only when the one it had is gone or no longer the player's.
Transform* Autoplay::FindBody() {
    GameObject* body = body_.Get();
    if (!body || !body->activeInHierarchy() || !body->CompareTag("Player")) {
        body = world_.FindWithTag("Player");
        body_ = body;
        view_ = body ? FindView(body->transform()) : nullptr;
    }
    return body ? &body->transform() : nullptr;
}

// The eyes: the camera under the body, if it has one.
Transform* Autoplay::FindView(Transform& body) const {
    for (Transform* child : body.children()) {
        if (child->gameObject().CompareTag("MainCamera")) return child;
        if (Transform* deeper = FindView(*child)) return deeper;
    }
    return nullptr;
}

void Autoplay::Sample(InputFrame& frame) {
    now_ = world_.time().time;
    float dt = lastSampleTime_ < 0 ? 0.0f : float(now_ - lastSampleTime_);
    lastSampleTime_ = now_;
    Transform* body = FindBody();
    if (teamMenu_) teamMenu_->Sample(body != nullptr);
    if (!body) {
        seen_ = false;
        lastProgressTime_ = now_;  // waiting to respawn is not being stuck
        return;
    }
    Vector3 feet = body->position();
    Observe(feet, dt);
    if (pausing()) {
        lastProgressTime_ = now_;  // holding still on purpose is not being stuck
        Look(frame, *body, body->eulerAngles().y + 30);  // looks around meanwhile
        MaybeChangeStance(frame);
        return;
    }
    if (stuckFor() > kGiveUpAfter) {
        corners_.clear();  // this way does not go; plan another
        lastProgressTime_ = now_ - 1.0;
        strafe_ = Chance(0.5f) ? 1.0f : -1.0f;
        strafeUntil_ = now_ + 0.6;
    }
    if (!hasDestination()) PlanWalk(feet);
    if (hasDestination()) Steer(frame, *body, feet);
    MaybeJump(frame, *body, feet);
    MaybeChangeStance(frame);
}

// What a person notices of their own body: how far they went, a jump taking them up, a drop.
void Autoplay::Observe(const Vector3& feet, float dt) {
    if (!seen_ || glm::length(Flat(feet - lastFeet_)) > kTeleport ||
        std::abs(feet.y - lastFeet_.y) > kTeleport) {
        seen_ = true;
        lastFeet_ = progressAt_ = feet;
        peakY_ = groundY_ = feet.y;
        lastProgressTime_ = now_;
        corners_.clear();
        return;
    }
    summary_.timePlayed += dt;
    summary_.distanceWalked += glm::length(Flat(feet - lastFeet_));
    peakY_ = std::max(peakY_, feet.y);
    if (jumpPending_ && feet.y > groundY_ + 0.3f) {
        ++summary_.jumps;
        jumpPending_ = false;
    }
    if (jumpPending_ && now_ - lastJumpPress_ > 0.6) jumpPending_ = false;
    bool settled = dt > 0 && std::abs(feet.y - lastFeet_.y) < 1e-3f;
    if (settled) {
        if (peakY_ - feet.y > kStoreyDrop) ++summary_.falls;
        peakY_ = groundY_ = feet.y;
    }
    if (glm::length(feet - progressAt_) > kHeadway) {
        progressAt_ = feet;
        lastProgressTime_ = now_;
    }
    lastFeet_ = feet;
}

// A destination somewhere around, reachable over the mesh.
bool Autoplay::PlanWalk(const Vector3& feet) {
    corners_.clear();
    NavMesh* nav = world_.GetSubsystem<NavMesh>();
    if (!nav || !nav->hasMesh()) return false;
    NavMeshHit start;
    if (!nav->SamplePosition(feet, start, 3)) return false;
    for (int attempt = 0; attempt < 12; ++attempt) {
        float angle = Uniform(0, 2 * math::Pi), distance = Uniform(6, 45);
        Vector3 guess = start.position + Vector3(std::sin(angle) * distance, Uniform(-4, 6),
                                                 std::cos(angle) * distance);
        NavMeshHit end;
        if (!nav->SamplePosition(guess, end, 8)) continue;
        std::vector<Vector3> path = nav->CalculatePath(start.position, end.position);
        if (path.size() < 2 || glm::length(path.back() - end.position) > 1) continue;
        corners_ = std::move(path);
        corner_ = 1;
        destination_ = end.position;
        running_ = Chance(0.4f);
        ++summary_.destinations;
        return true;
    }
    return false;
}

void Autoplay::Steer(InputFrame& frame, Transform& body, const Vector3& feet) {
    Vector3 to = Flat(corners_[corner_] - feet);
    float distance = glm::length(to);
    if (distance < kCornerReach) {
        if (++corner_ >= corners_.size()) corners_.clear();
        return;
    }
    float yawTo = std::atan2(to.x, to.z) * math::Rad2Deg;
    Look(frame, body, yawTo);
    float error = std::abs(math::DeltaAngle(body.eulerAngles().y, yawTo));
    frame.axes["Vertical"] = error < 25 ? 1.0f : error < 70 ? 0.4f : 0.0f;
    if (now_ >= strafeUntil_) {
        strafe_ = Chance(0.15f) ? Uniform(-0.3f, 0.3f) : 0.0f;
        strafeUntil_ = now_ + Uniform(1, 3);
    }
    if (strafe_ != 0 && (distance > 3 || std::abs(strafe_) > 0.5f))
        frame.axes["Horizontal"] = strafe_;
    if (running_ && error < 20 && stance_ == Stance::Stand) Press(frame, KeyCode::LeftShift);
}

// Turns a share of the way each frame, the way a hand on a mouse eases in; the gain from axis
// to degrees is learnt from how far the view turned for the last nudge.
void Autoplay::Look(InputFrame& frame, Transform& body, float yawTo) {
    float dt = float(world_.time().frameDeltaTime);
    float share = std::clamp(dt * 6, 0.05f, 1.0f);
    float delta = math::DeltaAngle(body.eulerAngles().y, yawTo);
    frame.axes["Mouse X"] = std::clamp(delta * share / 2.8f, -4.0f, 4.0f);
    Transform* view = view_.Get();
    if (!view) return;
    if (now_ >= nextPitchChange_) {
        pitchGoal_ = Uniform(-8, 12);
        nextPitchChange_ = now_ + Uniform(2, 5);
    }
    float pitch = std::asin(std::clamp(view->forward().y, -1.0f, 1.0f)) * math::Rad2Deg;
    frame.axes["Mouse Y"] = std::clamp((pitchGoal_ - pitch) * share / 2.8f, -2.0f, 2.0f);
}

// Jumps when a look ahead finds a low obstacle, when stuck, and now and then for the fun of it;
// the button is held for a fuller jump only where nothing tall is ahead to land on.
void Autoplay::MaybeJump(InputFrame& frame, Transform& body, const Vector3& feet) {
    if (now_ - lastJumpPress_ < 0.25 && holdJump_) {
        Press(frame, KeyCode::Space);
        return;
    }
    if (now_ - lastJumpPress_ < 0.9) return;
    Physics* physics = world_.GetSubsystem<Physics>();
    Vector3 ahead =
        hasDestination() ? math::Normalized(Flat(corners_[corner_] - feet)) : Flat(body.forward());
    auto blockedToward = [&](Vector3 dir, float height, float reach) {
        if (!physics || glm::length(dir) == 0) return false;
        for (const RaycastHit& hit :
             physics->RaycastAll(feet + Vector3(0, height, 0), dir, reach, kDefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore)) {
            Transform* t = hit.transform();
            if (t && !t->IsChildOf(body)) return true;
        }
        return false;
    };
    auto blocked = [&](float height, float reach) { return blockedToward(ahead, height, reach); };
    // Nothing tall within a few steps on any side: room for a full jump without landing on a rim.
    auto openAround = [&] {
        for (int i = 0; i < 8; ++i) {
            float a = i * math::Pi / 4;
            if (blockedToward({std::sin(a), 0, std::cos(a)}, 1.6f, 3.0f)) return false;
        }
        return !blocked(1.6f, 4.0f) && !blocked(2.3f, 4.0f);
    };
    bool jump = false;
    if (hasDestination()) {
        // Once something is near, it keeps its eyes on it every frame.
        if (now_ >= nextLookAhead_) {
            const bool near = blocked(0.4f, 1.0f);
            lowAhead_ = near && !blocked(1.1f, 1.6f);
            nextLookAhead_ = near ? now_ : now_ + kLookAheadEvery;
        }
        jump = lowAhead_ || stuckFor() > 1.5;
    }
    if (!jump && stance_ == Stance::Stand && now_ >= nextRandomJump_) {
        jump = nextRandomJump_ > 0 && !blocked(1.1f, 3.0f);
        nextRandomJump_ = now_ + Uniform(6, 20);
    }
    if (!jump) return;
    Press(frame, KeyCode::Space);
    lastJumpPress_ = now_;
    lowAhead_ = false;  // looked at afresh from where the jump lands
    holdJump_ = stuckFor() < 1.5 && Chance(0.6f) && openAround();
    jumpPending_ = stance_ == Stance::Stand;
    stance_ = Stance::Stand;  // a jump press stands a crouched or lying player up
    pauseUntil_ = std::min(pauseUntil_, now_);
}

void Autoplay::MaybeChangeStance(InputFrame& frame) {
    if (stance_ != Stance::Stand) {
        if (now_ < stanceUntil_) return;
        Press(frame, stance_ == Stance::Crouch ? KeyCode::C : KeyCode::LeftControl);
        stance_ = Stance::Stand;
        nextStanceChange_ = now_ + Uniform(12, 35);
        return;
    }
    if (nextStanceChange_ == 0) nextStanceChange_ = now_ + Uniform(5, 20);
    if (now_ < nextStanceChange_ || frame.keys.test(static_cast<size_t>(KeyCode::LeftShift)))
        return;
    bool lie = Chance(0.4f);
    Press(frame, lie ? KeyCode::LeftControl : KeyCode::C);
    stance_ = lie ? Stance::Prone : Stance::Crouch;
    stanceUntil_ = now_ + (lie ? Uniform(1, 3) : Uniform(1.5f, 4));
    if (lie) pauseUntil_ = stanceUntil_;
}

}  // namespace vx::game
