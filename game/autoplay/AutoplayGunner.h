// AutoplayGunner: the simulated player's trigger finger: an input source sampled after the
// walker that turns the view onto what it sees (other players, bots, crates), fires in bursts,
// reloads when the magazine runs low, switches weapons now and then and takes the launcher to a
// group.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "game/common/GameVocabulary.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/input/InputSource.h"

namespace vx {
class World;
class GameObject;
class Transform;
}  // namespace vx

namespace vx::game {

class HeldWeaponReadout;

struct GunnerSummary {
    int bursts = 0, reloads = 0, switches = 0, grenades = 0;
    // "14 bursts, 3 reloads, 6 switches, 2 grenades"
    std::string Text() const;
};

class AutoplayGunner : public InputSource {
public:
    AutoplayGunner(World& world, uint64_t seed);
    ~AutoplayGunner() override;

    // Puts a gunner on the World's input after whatever is there (the walker steers; the gunner
    // takes the view while it has a target). It lives as long as the World or until Detach.
    static AutoplayGunner& Attach(World& world, uint64_t seed);
    static AutoplayGunner* Find(World& world);
    static void Detach(World& world);

    void Sample(InputFrame& frame) override;
    const GunnerSummary& summary() const { return summary_; }
    bool hasTarget() const { return static_cast<bool>(target_); }

    float lookGain = 0.03f;  // look axis per degree of aim error
    float seeRange = 40;     // units
    float seeAngle = 55;     // degrees either side of the view
    float fireWithin = 4;    // degrees of aim error that let it fire
    // With the launcher it aims above the target, by this much per unit of distance squared
    // (what a person learns of a grenade's drop).
    float lobPerUnit = 0.012f;
    double grenadeEvery = 25;  // seconds: the launcher comes out for a group at most this often

private:
    Transform* View();
    void ChooseTarget(Transform& view);
    bool Visible(Transform& view, GameObject& target) const;
    bool Ignored(const GameObject& o);
    void Aim(InputFrame& frame, Transform& view, const Vector3& at, float& error);
    void Trigger(InputFrame& frame, float error, const HeldWeaponReadout* weapons);
    // Takes out the weapon the target calls for, or holds fire; true when it did either.
    bool ChooseWeaponFor(InputFrame& frame, const HeldWeaponReadout& weapons);
    void Chores(InputFrame& frame, const HeldWeaponReadout* weapons);
    // The selectable slot whose kind was fired longest ago (so every kind gets its turn), or -1.
    int NextSlot(const HeldWeaponReadout& weapons);
    // The first selectable slot holding a weapon of `kind`, or -1.
    int SlotOfKind(const HeldWeaponReadout& weapons, gunType kind) const;
    void PressSlot(InputFrame& frame, int slot);
    const HeldWeaponReadout* Weapons(Transform& view) const;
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
    double nextGrenade_ = 0, targetSince_ = 0;
    std::vector<std::pair<Ref<GameObject>, double>> ignored_;  // crates left alone until then
    double kindLastHeld_[4] = {0, 0, 0, 0};  // by weapon kind: when it was last in hand
};

}  // namespace vx::game
