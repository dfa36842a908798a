// AutoplayGunner: the simulated player's trigger finger: an input source sampled after the
// walker that turns the view onto what it sees (other players, bots, crates), fires in bursts,
// reloads now and then, switches weapons and takes the launcher to a group.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/input/InputSource.h"

namespace vx {
class World;
class GameObject;
class Transform;
}  // namespace vx

namespace vx::game {

struct GunnerSummary {
    int bursts = 0, reloads = 0, switches = 0, grenades = 0;
};

class AutoplayGunner : public InputSource {
public:
    AutoplayGunner(World& world, uint64_t seed);
    ~AutoplayGunner() override;

    // Puts a gunner on the World's input after whatever is there (the walker steers; the gunner
    // takes the view while it has a target). It lives as long as the World or until Detach.
    static AutoplayGunner& Attach(World& world, uint64_t seed);
    static void Detach(World& world);

    void Sample(InputFrame& frame) override;
    const GunnerSummary& summary() const { return summary_; }
    bool hasTarget() const { return static_cast<bool>(target_); }

    float lookGain = 0.03f;   // look axis per degree of aim error
    float seeRange = 40;      // units
    float seeAngle = 55;      // degrees either side of the view
    float fireWithin = 4;     // degrees of aim error that let it fire

private:
    Transform* View();
    void ChooseTarget(Transform& view);
    bool Visible(Transform& view, GameObject& target) const;
    void Aim(InputFrame& frame, Transform& view, const Vector3& at, float& error);
    void Trigger(InputFrame& frame, float error);
    void Chores(InputFrame& frame);
    void Press(InputFrame& frame, KeyCode key);
    float Uniform(float lo, float hi);

    World& world_;
    std::mt19937_64 rng_;
    GunnerSummary summary_;
    Ref<Transform> view_;
    Ref<GameObject> target_;
    int groupNear_ = 0;  // targets close to the chosen one
    double now_ = 0, nextLookAround_ = 0, burstUntil_ = 0, restUntil_ = 0;
    double nextSwitch_ = 8, nextReloadCheck_ = 0;
    int burstsSinceReload_ = 0;
};

}  // namespace vx::game
