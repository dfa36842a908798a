// Physics: the subsystem's life cycle, the collision settings and the checks every call makes.
#include "Physics.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "CharacterController.h"
#include "detail/BulletWorld.h"
#include "detail/CapsuleSweeper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace vx {

// Fronts one BulletWorld for a World: calls are checked here and then handed to it. Most calls
// that would change or read the world mid-step pass through RefuseDuringStep(), which logs and
// makes them do nothing. Ignored collider pairs are kept by id and pruned on scene load or when
// the set has grown enough. Controller sweeps bring poses up to date, copy the controller's
// settings into safe ranges and return the result without moving anything.
Physics::Physics(World& world)
    : world_(world), impl_(std::make_unique<detail::BulletWorld>(world)) {}

// Defined here because the header only forward-declares BulletWorld, and unique_ptr needs the
// complete type to delete it.
Physics::~Physics() = default;

Physics& Physics::Of(World& world) {
    Physics* p = world.GetSubsystem<Physics>();
    if (!p) throw std::logic_error("this World has no physics; call InstallPhysics first");
    return *p;
}

// A second call keeps the existing subsystem and its settings.
void InstallPhysics(World& world) {
    if (!world.GetSubsystem<Physics>()) world.AddSubsystem<Physics>(world);
}

Vector3 Physics::gravity() const {
    return impl_->Gravity();
}

void Physics::SetGravity(const Vector3& g) {
    if (RefuseDuringStep("SetGravity")) return;
    if (!detail::IsFinite(g)) {
        world_.log().Error("Physics.SetGravity: gravity must be finite");
        return;
    }
    impl_->SetGravity(g);
}

bool Physics::IsStepping() const {
    return impl_->stepping;
}

// True means the caller must give up; the error is already logged.
bool Physics::RefuseDuringStep(const char* what) const {
    if (!impl_->stepping) return false;
    world_.log().Errorf("Physics.{} called while the physics world steps; refused", what);
    return true;
}

// Ignore and Collide override the global switch; only UseGlobal reads queriesHitTriggers.
bool Physics::UseTriggers(QueryTriggerInteraction q) const {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
        world_.log().Errorf("Physics.IgnoreLayerCollision: layers {} and {} must be 0..31", layer1,
                            layer2);
        return;
    }
    impl_->SetLayersCollide(layer1, layer2, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) const {
    return !impl_->LayersCollide(layer1, layer2);
}

// Sorting makes the pair order-free: ids 7 and 3 give {3, 7} whichever collider comes first.
static std::pair<uint64_t, uint64_t> PairKey(const Collider& a, const Collider& b) {
    uint64_t x = detail::PackId(a.Id()), y = detail::PackId(b.Id());
    return {std::min(x, y), std::max(x, y)};
}

void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    if (RefuseDuringStep("IgnoreCollision")) return;
    auto key = PairKey(a, b);
    if (ignore)
        impl_->ignoredPairs.insert({key.first, key.second});
    else
        impl_->ignoredPairs.erase({key.first, key.second});
    impl_->IgnoresChanged();
}

bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) const {
    auto key = PairKey(a, b);
    return impl_->ignoredPairs.count({key.first, key.second}) > 0;
}

size_t Physics::ignoredPairCount() const {
    return impl_->ignoredPairs.size();
}

void Physics::Register(Collider& collider) {
    if (RefuseDuringStep("Register")) return;
    impl_->Add(collider);
}

// Unlike Register, this is not refused during a step, so the removal of a collider disabled then
// is not dropped.
void Physics::Unregister(Collider& collider) {
    impl_->Remove(collider);
}

void Physics::Refresh(Collider& collider) {
    if (RefuseDuringStep("Refresh")) return;
    // A collider without an entry in the world is passed over silently.
    if (detail::ColliderEntry* e = impl_->EntryOf(collider)) impl_->Refresh(*e);
}

void Physics::BodiesChanged() {
    impl_->StructureChanged();
}

void Physics::SyncTransforms() {
    if (!RefuseDuringStep("SyncTransforms")) impl_->Sync();
}

bool Physics::SweepController(CharacterController& controller, const Vector3& motion,
                              MoveResult& out) {
    if (RefuseDuringStep("CharacterController.Move")) return false;
    impl_->SyncIfStale();
    detail::ColliderEntry* self = impl_->EntryOf(controller);
    if (self) impl_->Refresh(*self);  // radius, height and centre may have changed
    // On failure `out` is left as it was, so the caller must check the result.
    if (!self || !self->InWorld()) return false;
    detail::SweepSettings s;
    s.radius = controller.radius;
    // A capsule cannot be shorter than its two caps: radius 0.5 with height 0.6 is swept as height
    // 1.
    s.height = std::max(controller.height, 2 * controller.radius);
    s.skin = std::max(1e-3f, controller.skinWidth);
    // Kept as a cosine, so a steeper limit gives a smaller number: 45 degrees is about 0.707, and
    // the clamp holds it between 1 and 0.
    s.cosSlope = std::cos(std::clamp(controller.slopeLimit, 0.0f, 90.0f) * math::Deg2Rad);
    s.stepOffset = std::max(0.0f, controller.stepOffset);
    s.wasGrounded = controller.isGrounded();
    detail::CapsuleSweeper sweeper(*impl_, *self, s);
    sweeper.Move(controller.WorldCenter(), motion);
    out.center = sweeper.center();
    out.flags = sweeper.flags();
    out.hits = std::move(sweeper.hits());
    return true;
}

void Physics::OnPhysicsStep(float dt) {
    impl_->Step(dt);
}

void Physics::OnPhysicsContacts() {
    impl_->DeliverContacts();
}

void Physics::DropDeadIgnores() {
    // Pairs that name a destroyed collider can never match again.
    std::erase_if(impl_->ignoredPairs, [&](const std::pair<uint64_t, uint64_t>& p) {
        auto alive = [&](uint64_t id) {
            // Splits the id into its high and low 32 bits, which must mirror how PackId joined
            // them.
            return world_.objects().Resolve({uint32_t(id >> 32), uint32_t(id)}) != nullptr;
        };
        return !alive(p.first) || !alive(p.second);
    });
    // The number of survivors sets the next threshold in OnFrameEnd().
    ignoresAtLastPrune_ = impl_->ignoredPairs.size();
    impl_->IgnoresChanged();
}

void Physics::OnSceneLoaded(Scene&) {
    DropDeadIgnores();
}

// After a prune that leaves 100 pairs, the next comes above 264. The constant 64 keeps small sets
// from being scanned every frame.
void Physics::OnFrameEnd() {
    // Every grenade adds pairs; prune when the set has doubled since the last look.
    if (impl_->ignoredPairs.size() > 2 * ignoresAtLastPrune_ + 64) DropDeadIgnores();
}

}  // namespace vx
