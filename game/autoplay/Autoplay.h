// Autoplay: a simulated player: an input source that plays as a person would, from a seed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "AutoplayGunner.h"
#include "AutoplayTeamMenu.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/input/InputSource.h"

namespace vx {
class World;
class GameObject;
class Transform;
}  // namespace vx

namespace vx::game {

// What a run of the simulated player amounted to.
struct AutoplaySummary {
    double timePlayed = 0;                // seconds with a body to play
    double distanceWalked = 0;            // units over the ground, respawns aside
    int jumps = 0;                        // jump presses that left the ground
    int falls = 0;                        // drops of more than a storey
    int destinations = 0;                 // walks planned
    std::optional<GunnerSummary> gunner;  // when armed
    // "map Royale: played 60.0 s, walked 212.4 m, 9 jumps, 1 fall", then the gunner's tally
    // when armed
    std::string Text(const std::string& map) const;
};

// Sees what a person sees: its own body's position and view (the object tagged "Player" and its
// camera), the map's navigation mesh and line-of-sight rays; acts only through keys and axes.
class Autoplay : public InputSource {
public:
    Autoplay(World& world, uint64_t seed);
    ~Autoplay() override;

    // Puts a simulated player on the World's input (replacing one attached before); it lives as
    // long as the World or until Detach. Armed, an `AutoplayGunner` rides along: it aims and
    // fires while the walker walks.
    static Autoplay& Attach(World& world, uint64_t seed, bool armed = false);
    static Autoplay* Find(World& world);
    static void Detach(World& world);

    // Enters play through the in-room menu, as a person does: from the spectators it taps a join
    // button the menu allows (`preferredTeam` when it may, else the smaller side), and closes the
    // menu with its resume button when it finds it open with a body to play.
    void JoinThroughMenu(std::string preferredTeam);
    const AutoplayTeamMenu* teamMenu() const { return teamMenu_.get(); }

    void Sample(InputFrame& frame) override;
    AutoplaySummary summary() const;

    // What it is doing now, for tests and logs.
    bool hasDestination() const { return !corners_.empty(); }
    Vector3 destination() const { return destination_; }
    // Seconds since it last made headway while trying to walk.
    double stuckFor() const { return now_ - lastProgressTime_; }
    // True while it holds still on purpose (lying or crouching a moment).
    bool pausing() const { return now_ < pauseUntil_; }

private:
    enum class Stance { Stand, Crouch, Prone };
    Transform* FindBody();
    Transform* FindView(Transform& body) const;
    void Observe(const Vector3& feet, float dt);
    bool PlanWalk(const Vector3& feet);
    void Steer(InputFrame& frame, Transform& body, const Vector3& feet);
    void Look(InputFrame& frame, Transform& body, float yawTo);
    void MaybeJump(InputFrame& frame, Transform& body, const Vector3& feet);
    void MaybeChangeStance(InputFrame& frame);
    void Press(InputFrame& frame, KeyCode key);
    float Uniform(float lo, float hi);
    bool Chance(float p);

    World& world_;
    uint64_t seed_;
    std::unique_ptr<AutoplayTeamMenu> teamMenu_;
    Ref<GameObject> body_;
    Ref<Transform> view_;
    std::mt19937_64 rng_;
    AutoplaySummary summary_;
    double now_ = 0, lastSampleTime_ = -1;
    // The walk.
    std::vector<Vector3> corners_;
    size_t corner_ = 0;
    Vector3 destination_{0};
    bool running_ = false;
    float strafe_ = 0;
    double strafeUntil_ = 0;
    // Headway and rescue.
    Vector3 progressAt_{0};
    double lastProgressTime_ = 0;
    int rescues_ = 0;
    // The body as last seen.
    bool seen_ = false;
    Vector3 lastFeet_{0};
    float peakY_ = 0, groundY_ = 0;
    double lastJumpPress_ = -10;
    bool jumpPending_ = false;
    bool holdJump_ = false;
    double nextRandomJump_ = 0;
    bool lowAhead_ = false;  // the last look ahead found something to jump over
    double nextLookAhead_ = 0;
    // Stance.
    Stance stance_ = Stance::Stand;
    double pauseUntil_ = 0, stanceUntil_ = 0, nextStanceChange_ = 0;
    float pitchGoal_ = 0;
    double nextPitchChange_ = 0;
};

}  // namespace vx::game
