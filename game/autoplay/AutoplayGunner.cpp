// AutoplayGunner: sees by line of sight inside its view cone, as a person would, reads only what
// the screen shows of its weapons, and acts only through the mouse, the number keys and R.
#include "AutoplayGunner.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <fmt/format.h>
#include "HeldWeaponReadout.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"

namespace vx::game {

namespace {

constexpr double kLookAroundEvery = 0.5;  // seconds between looks for a target
constexpr float kGroupRadius = 4;         // units: targets this close make a group
constexpr float kLowMagazine = 0.25f;     // reloads below this share of a full magazine
constexpr double kCrateInterest = 4;      // seconds on one crate before it looks elsewhere
constexpr double kCrateIgnored = 12;      // seconds it then leaves that crate alone
constexpr float kKnifeReach = 2.5f;       // units: the knife is swung only this close
constexpr float kKnifeCloseIn = 14;       // units: with the knife out it walks up to a target

struct GunnerSlot {
    std::unique_ptr<AutoplayGunner> gunner;
};

// Other players' copies and bots are tagged so; anything movable (crates) also makes a target.
bool IsFoe(const GameObject& o) {
    return o.CompareTag("Remote") || o.CompareTag("Enemy") || o.CompareTag("Bot");
}

}  // namespace

AutoplayGunner::AutoplayGunner(World& world, uint64_t seed) : world_(world), rng_(seed ^ 0x9e37) {}

AutoplayGunner::~AutoplayGunner() {
    world_.input().RemoveSource(this);
}

AutoplayGunner& AutoplayGunner::Attach(World& world, uint64_t seed) {
    Detach(world);
    auto& slot = world.Statics<GunnerSlot>();
    slot.gunner = std::make_unique<AutoplayGunner>(world, seed);
    world.input().AddSource(slot.gunner.get());
    return *slot.gunner;
}

AutoplayGunner* AutoplayGunner::Find(World& world) {
    return world.Statics<GunnerSlot>().gunner.get();
}

std::string GunnerSummary::Text() const {
    auto n = [](int count, const char* one, const char* many) {
        return fmt::format("{} {}", count, count == 1 ? one : many);
    };
    return n(bursts, "burst", "bursts") + ", " + n(reloads, "reload", "reloads") + ", " +
           n(switches, "switch", "switches") + ", " + n(grenades, "grenade", "grenades");
}

void AutoplayGunner::Detach(World& world) {
    world.Statics<GunnerSlot>().gunner.reset();
}

float AutoplayGunner::Uniform(float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng_);
}

void AutoplayGunner::Press(InputFrame& frame, KeyCode key) {
    frame.keys.set(static_cast<size_t>(key));
}

Transform* AutoplayGunner::View() {
    Transform* view = view_.Get();
    if (!view || !view->gameObject().activeInHierarchy()) {
        GameObject* body = world_.FindWithTag("Player");
        GameObject* cam = world_.FindWithTag("MainCamera");
        view = cam && body && &cam->transform().root() == &body->transform() ? &cam->transform()
                                                                             : nullptr;
        view_ = view;
    }
    return view;
}

void AutoplayGunner::Sample(InputFrame& frame) {
    now_ = world_.time().time;
    Transform* view = View();
    if (!view) return;
    if (now_ >= nextLookAround_) {
        nextLookAround_ = now_ + kLookAroundEvery;
        ChooseTarget(*view);
    }
    const HeldWeaponReadout* weapons = Weapons(*view);
    if (weapons)
        if (auto held = weapons->SlotKind(weapons->HeldSlot())) kindLastHeld_[int(*held)] = now_;
    Chores(frame, weapons);
    GameObject* target = target_.Get();
    if (!target) return;
    Vector3 at = target->transform().position();
    if (weapons && weapons->SlotKind(weapons->HeldSlot()) == gunType::GRENADE_LAUNCHER) {
        float d = math::Distance(view->position(), at);
        at.y += lobPerUnit * d * d;
    }
    float error = 180;
    Aim(frame, *view, at, error);
    Trigger(frame, error, weapons);
}

const HeldWeaponReadout* AutoplayGunner::Weapons(Transform& view) const {
    return view.gameObject().GetComponentInChildren<HeldWeaponReadout>();
}

void AutoplayGunner::PressSlot(InputFrame& frame, int slot) {
    // Keys 1 ... 9 pick slots 0 ... 8, key 0 the tenth.
    KeyCode key = slot == 9 ? KeyCode::Alpha0
                            : static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + slot);
    Press(frame, key);
    ++summary_.switches;
}

int AutoplayGunner::SlotOfKind(const HeldWeaponReadout& weapons, gunType kind) const {
    for (int s = 0; s < weapons.SlotCount(); ++s)
        if (weapons.SlotKind(s) == kind && weapons.SlotSelectable(s)) return s;
    return -1;
}

int AutoplayGunner::NextSlot(const HeldWeaponReadout& weapons) {
    std::vector<int> choices;
    double oldest = 1e300;
    for (int s = 0; s < weapons.SlotCount(); ++s) {
        auto kind = weapons.SlotKind(s);
        if (!kind || s == weapons.HeldSlot() || !weapons.SlotSelectable(s)) continue;
        double held = kindLastHeld_[int(*kind)];
        if (held < oldest - 1e-9) {
            oldest = held;
            choices.clear();
        }
        if (held <= oldest + 1e-9) choices.push_back(s);
    }
    if (choices.empty()) return -1;
    return choices[static_cast<size_t>(Uniform(0, float(choices.size()) - 0.001f))];
}

void AutoplayGunner::ChooseTarget(Transform& view) {
    GameObject* best = nullptr;
    float bestScore = 1e9f;
    std::vector<Vector3> seen;
    auto consider = [&](GameObject& o, float bias) {
        if (!Visible(view, o)) return;
        seen.push_back(o.transform().position());
        float score = math::Distance(view.position(), o.transform().position()) + bias;
        if (score < bestScore) {
            bestScore = score;
            best = &o;
        }
    };
    for (GameObject* o : world_.FindGameObjectsWithTag("Remote")) consider(*o, 0);
    for (GameObject* o : world_.FindGameObjectsWithTag("Enemy")) consider(*o, 0);
    for (GameObject* o : world_.FindGameObjectsWithTag("Bot")) consider(*o, 0);
    for (Rigidbody* body : world_.FindObjectsOfType<Rigidbody>())
        if (!body->isKinematic && !IsFoe(body->gameObject()) &&
            &body->transform().root() != &view.root() && !Ignored(body->gameObject()))
            consider(body->gameObject(), 10);  // crates only when no one is near
    if (best != target_.Get()) targetSince_ = now_;
    // A crate holds its interest a few seconds; then it looks elsewhere and walks on.
    if (best && !IsFoe(*best) && now_ - targetSince_ > kCrateInterest) {
        ignored_.push_back({Ref<GameObject>(best), now_ + kCrateIgnored});
        best = nullptr;
    }
    target_ = best;
    groupNear_ = 0;
    if (best)
        for (auto& p : seen)
            if (math::Distance(p, best->transform().position()) < kGroupRadius) ++groupNear_;
}

bool AutoplayGunner::Ignored(const GameObject& o) {
    std::erase_if(ignored_, [&](const auto& i) { return !i.first || i.second <= now_; });
    for (const auto& i : ignored_)
        if (i.first.Get() == &o) return true;
    return false;
}

bool AutoplayGunner::Visible(Transform& view, GameObject& target) const {
    Vector3 eye = view.position(), at = target.transform().position();
    Vector3 to = at - eye;
    float distance = math::Magnitude(to);
    if (distance < 0.5f || distance > seeRange) return false;
    if (math::Angle(view.forward(), to) > seeAngle) return false;
    Physics* physics = world_.GetSubsystem<Physics>();
    RaycastHit hit;
    if (!physics || !physics->Linecast(eye, at, hit)) return true;
    // Seen when the first thing on the line is the target itself (or part of it).
    Transform& hitRoot = hit.collider->transform().root();
    return &hit.collider->gameObject() == &target || &hitRoot == &target.transform().root();
}

void AutoplayGunner::Aim(InputFrame& frame, Transform& view, const Vector3& at, float& error) {
    Vector3 to = at - view.position();
    Vector3 f = view.forward();
    float yawTo = std::atan2(to.x, to.z) * 57.2958f, yawNow = std::atan2(f.x, f.z) * 57.2958f;
    float flat = std::sqrt(to.x * to.x + to.z * to.z), flatNow = std::sqrt(f.x * f.x + f.z * f.z);
    float pitchTo = std::atan2(to.y, flat) * 57.2958f,
          pitchNow = std::atan2(f.y, flatNow) * 57.2958f;
    float dYaw = math::DeltaAngle(yawNow, yawTo), dPitch = pitchTo - pitchNow;
    // The gunner owns the view while it has a target; the walker's turn would fight the aim.
    frame.axes["Mouse X"] = std::clamp(dYaw * lookGain, -1.0f, 1.0f);
    frame.axes["Mouse Y"] = std::clamp(dPitch * lookGain, -1.0f, 1.0f);
    error = math::Angle(f, to);
}

void AutoplayGunner::Trigger(InputFrame& frame, float error, const HeldWeaponReadout* weapons) {
    if (now_ < burstUntil_) {
        Press(frame, KeyCode::Mouse0);
        return;
    }
    if (now_ < restUntil_ || error > fireWithin) return;
    if (weapons && !weapons->Busy() && ChooseWeaponFor(frame, *weapons)) return;
    double burst = Uniform(0.25f, 0.8f);
    burstUntil_ = now_ + burst;
    restUntil_ = burstUntil_ + Uniform(0.3f, 1.0f);
    ++summary_.bursts;
    Press(frame, KeyCode::Mouse0);
}

bool AutoplayGunner::ChooseWeaponFor(InputFrame& frame, const HeldWeaponReadout& weapons) {
    auto held = weapons.SlotKind(weapons.HeldSlot());
    int launcher = SlotOfKind(weapons, gunType::GRENADE_LAUNCHER);
    int knife = SlotOfKind(weapons, gunType::KNIFE);
    float reach = math::Distance(View()->position(), target_->transform().position());
    // A group is worth a grenade, a target at arm's length the blade: take it out first.
    int want = -1;
    if (groupNear_ >= 2 && launcher >= 0 && now_ >= nextGrenade_)
        want = launcher;
    else if (reach <= kKnifeReach && knife >= 0)
        want = knife;
    if (want >= 0 && held != weapons.SlotKind(want)) {
        if (want == launcher) nextGrenade_ = now_ + grenadeEvery;
        PressSlot(frame, want);
        restUntil_ = now_ + 0.7;  // the switch takes half a second
        return true;
    }
    // With the blade out it closes in on a target near enough, straight ahead.
    if (held == gunType::KNIFE && reach > kKnifeReach && reach < kKnifeCloseIn) {
        frame.axes["Vertical"] = 1;
        frame.axes["Horizontal"] = 0;
        nextSwitch_ = std::min(nextSwitch_, now_ + 4);
        return true;
    }
    // An empty launcher, or a blade with nothing near, goes away soon.
    if ((held == gunType::GRENADE_LAUNCHER && weapons.RoundsLeft() <= 0) ||
        (held == gunType::KNIFE && reach > kKnifeReach)) {
        nextSwitch_ = std::min(nextSwitch_, now_ + 1);
        return true;
    }
    if (held == gunType::GRENADE_LAUNCHER) {
        ++summary_.grenades;
        nextSwitch_ = std::min(nextSwitch_, now_ + 3);  // one or two, then back to a gun
    }
    return false;
}

void AutoplayGunner::Chores(InputFrame& frame, const HeldWeaponReadout* weapons) {
    if (now_ < burstUntil_ || !weapons || weapons->Busy()) return;
    int left = weapons->RoundsLeft(), full = weapons->RoundsPerMagazine();
    if (full > 1 && left < full * kLowMagazine && now_ >= nextReloadCheck_) {
        Press(frame, KeyCode::R);
        nextReloadCheck_ = now_ + 1;
        ++summary_.reloads;
        return;
    }
    if (now_ >= nextSwitch_) {
        nextSwitch_ = now_ + Uniform(8, 16);
        if (int slot = NextSlot(*weapons); slot >= 0) PressSlot(frame, slot);
    }
}

}  // namespace vx::game
