// BulletWorld: registration, filtering and the per-step sync of colliders and bodies.
#include "BulletWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"

namespace vx::detail {

bool IsFinite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
uint64_t PackId(ObjectId id) {
    return (uint64_t(id.index) << 32) | id.generation;
}

namespace {

// Applies the layer matrix, pairwise ignoring and triggers to the dynamics world's pairs.
class FilteringDispatcher : public btCollisionDispatcher {
public:
    FilteringDispatcher(btCollisionConfiguration* c, BulletWorld& w)
        : btCollisionDispatcher(c), world_(w) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        return btCollisionDispatcher::needsCollision(a, b) && Allowed(a, b);
    }
    bool needsResponse(const btCollisionObject* a, const btCollisionObject* b) override {
        return btCollisionDispatcher::needsResponse(a, b) && Allowed(a, b);
    }

private:
    bool Allowed(const btCollisionObject* a, const btCollisionObject* b) {
        ColliderEntry* ea = world_.EntryOf(a);
        ColliderEntry* eb = world_.EntryOf(b);
        // Triggers are found by their own overlap pass, never solved.
        return ea && eb && !ea->trigger && !eb->trigger && world_.PairAllowed(*ea, *eb);
    }
    BulletWorld& world_;
};

// The shape with the object's scale folded in (Bullet shapes are built unscaled).
ColliderShape Scaled(ColliderShape s, Vector3 scale) {
    scale = glm::abs(scale);
    s.center *= scale;
    s.size *= scale;
    for (auto& v : s.vertices) v *= scale;
    float most = std::max({scale.x, scale.y, scale.z});
    if (s.kind == ColliderShape::Kind::Sphere) s.radius *= most;
    if (s.kind == ColliderShape::Kind::Capsule) {
        int d = std::clamp(s.direction, 0, 2);
        float across = std::max(scale[(d + 1) % 3], scale[(d + 2) % 3]);
        s.radius *= across;
        s.height *= scale[d];
    }
    return s;
}

}  // namespace

BulletWorld::BulletWorld(World& world) : world_(world) {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<FilteringDispatcher>(config_.get(), *this);
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ = std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                solver_.get(), config_.get(), *this);
    dynamics_->setGravity(btVector3(0, -9.81f, 0));
    // Static boxes are re-bounded when they move (SyncEntry), not every step.
    dynamics_->setForceUpdateAllAabbs(false);
    for (auto& row : matrix_) row = ~0u;
}

BulletWorld::~BulletWorld() {
    // Members first: the last to leave a group takes the group's object with it.
    for (auto& e : entries_) {
        if (e.collider) Unwatch(e);
        Drop(e);
    }
    for (auto& g : groups_)
        if (g) Drop(*g);
}

void BulletWorld::SetLayersCollide(int a, int b, bool on) {
    a &= 31;
    b &= 31;
    if (on) {
        matrix_[a] |= 1u << b;
        matrix_[b] |= 1u << a;
    } else {
        matrix_[a] &= ~(1u << b);
        matrix_[b] &= ~(1u << a);
    }
}

bool BulletWorld::PairAllowed(const ColliderEntry& a, const ColliderEntry& b) const {
    if (&a == &b || !LayersCollide(a.layer, b.layer)) return false;
    if (a.owner != 0 && a.owner == b.owner) return false;  // parts of one body never touch
    if (ignoredPairs.empty()) return true;
    auto key = std::minmax(a.id, b.id);
    return !ignoredPairs.count({key.first, key.second});
}

ColliderEntry* BulletWorld::EntryOf(const btCollisionObject* o) {
    if (!o) return nullptr;
    int slot = o->getUserIndex();
    if (IsGroup(o)) {
        size_t g = static_cast<size_t>(-(slot + 1));
        return g < groups_.size() ? groups_[g].get() : nullptr;
    }
    if (slot == 0 || static_cast<size_t>(slot) >= entries_.size()) return nullptr;
    ColliderEntry& e = entries_[slot];
    return e.collider ? &e : nullptr;
}

ColliderEntry* BulletWorld::EntryOf(const Collider& c) {
    uint32_t slot = c.physicsSlot();
    if (slot == 0 || slot >= entries_.size() || entries_[slot].collider != &c) return nullptr;
    return &entries_[slot];
}

void BulletWorld::Add(Collider& c) {
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(entries_.size());
        entries_.emplace_back();
    }
    ColliderEntry& e = entries_[slot];
    e = ColliderEntry{};
    StructureChanged();
    e.collider = &c;
    e.go = &c.gameObject();
    e.ref = Ref<Collider>(&c);
    e.id = PackId(c.Id());
    for (const auto& [a, b] : ignoredPairs) e.ignored = e.ignored || a == e.id || b == e.id;
    c.slot_ = slot;
    Watch(e);
    Refresh(e);
}

void BulletWorld::Refresh(ColliderEntry& e) {
    SyncEntry(e);
    // Queries made before the next sync see the member where it now is.
    if (e.group) PoseGroup(*groups_[e.group - 1]);
}

void BulletWorld::Remove(Collider& c) {
    ColliderEntry* e = EntryOf(c);
    if (!e) return;
    StructureChanged();
    Unwatch(*e);
    Drop(*e);
    *e = ColliderEntry{};
    free_.push_back(c.slot_);
    c.slot_ = 0;
}

void BulletWorld::Drop(ColliderEntry& e) {
    if (e.group) {
        LeaveGroup(e);
        e.bounded = false;
        e.shape.reset();
        e.mesh.reset();
        return;
    }
    if (!e.object) return;
    if (auto* body = btRigidBody::upcast(e.object.get()))
        dynamics_->removeRigidBody(body);
    else
        dynamics_->removeCollisionObject(e.object.get());
    e.object.reset();
    e.bounded = false;
    e.shape.reset();
    e.childShape.reset();
    e.mesh.reset();
}

void BulletWorld::Build(ColliderEntry& e, BodyMode mode, const ColliderShape& shape) {
    Drop(e);
    e.mode = mode;
    e.shapeKey = shape;
    e.broken = false;
    std::string problem = shape.Problem();
    if (!problem.empty()) {
        e.broken = true;
        world_.log().Errorf("{} on '{}': {}; left out of the physics world",
                            e.collider->Type().name, e.collider->gameObject().name(), problem);
        return;
    }
    bool dynamic = mode == BodyMode::Dynamic;
    ColliderShape local = shape;
    e.scaledCenter = local.center;
    local.center = Vector3(0);  // the offset goes into the object's transform
    if (local.kind == ColliderShape::Kind::Triangles) {
        // Triangles are placed by their own coordinates, not by a centre.
        for (auto& v : local.vertices) v += e.scaledCenter;
        e.scaledCenter = Vector3(0);
    }
    std::unique_ptr<btCollisionShape> made = MakeShape(local, dynamic, e.mesh);
    if (Groupable(e, mode, e.trigger)) {
        e.shape = std::move(made);
        e.offset = e.scaledCenter;
        e.writtenPos = Vector3(kInfinity);
        JoinGroup(e);
        SyncEntry(e);
        return;
    }
    if (dynamic && &e.body->gameObject() != &e.collider->gameObject()) {
        // The body sits on an ancestor: the shape hangs off it where the collider is now.
        const Transform& bt = e.body->transform();
        const Transform& ct = e.collider->transform();
        Quaternion inv = glm::inverse(bt.rotation());
        Quaternion relRot = inv * ct.rotation();
        Vector3 relPos = inv * (ct.position() - bt.position()) + relRot * e.scaledCenter;
        auto compound = std::make_unique<btCompoundShape>();
        compound->addChildShape(btTransform(ToBt(relRot), ToBt(relPos)), made.get());
        e.childShape = std::move(made);
        e.shape = std::move(compound);
        e.offset = Vector3(0);
    } else {
        e.shape = std::move(made);
        e.offset = e.scaledCenter;
    }
    int slot = static_cast<int>(e.collider->physicsSlot());
    if (mode == BodyMode::Static) {
        e.object = std::make_unique<btCollisionObject>();
        e.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    } else {
        float mass = dynamic ? std::max(1e-4f, e.body->mass) : 0.0f;
        btVector3 inertia(0, 0, 0);
        if (dynamic) e.shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, e.shape.get(), inertia);
        auto body = std::make_unique<btRigidBody>(info);
        e.bodyMass = mass;
        e.dampedFrom = Vector3(std::numeric_limits<float>::quiet_NaN());  // a new body: undamped
        if (!dynamic) {
            body->setCollisionFlags(body->getCollisionFlags() |
                                    btCollisionObject::CF_KINEMATIC_OBJECT);
            body->setActivationState(DISABLE_DEACTIVATION);
        } else {
            // Fast small bodies (grenades) are swept so they do not pass through thin walls.
            btVector3 lo, hi;
            e.shape->getAabb(btTransform::getIdentity(), lo, hi);
            btVector3 size = hi - lo;
            float smallest = std::min({size.x(), size.y(), size.z()});
            body->setCcdMotionThreshold(0.5f * smallest);
            body->setCcdSweptSphereRadius(0.4f * smallest);
        }
        e.object = std::move(body);
    }
    e.object->setCollisionShape(e.shape.get());
    // Bullet multiplies the two frictions of a contact; this gives about 0.6 between two bodies.
    e.object->setFriction(0.78f);
    e.object->setRestitution(0);
    e.object->setUserIndex(slot);
    if (e.trigger)
        e.object->setCollisionFlags(e.object->getCollisionFlags() |
                                    btCollisionObject::CF_NO_CONTACT_RESPONSE);
    e.writtenPos = Vector3(kInfinity);  // forces the first pose write
    SyncEntry(e);
}

void BulletWorld::RefreshAttachment(ColliderEntry& e) {
    Collider& c = *e.collider;
    Transform* root = &c.transform().root();
    if (e.structureSeen == structure_ && e.rootSeen == root) return;
    e.structureSeen = structure_;
    e.rootSeen = root;
    e.controller = dynamic_cast<CharacterController*>(&c) != nullptr;
    e.attached = c.attachedRigidbody();
    e.character = e.controller ? static_cast<CharacterController*>(&c)
                               : c.GetComponentInParent<CharacterController>();
    e.owner = e.attached ? PackId(e.attached->Id()) : e.character ? PackId(e.character->Id()) : 0;
    // One shape per body: its first solid collider carries it, others ride along.
    e.firstSolid = true;
    if (e.attached)
        for (Collider* other : e.attached->gameObject().GetComponentsInChildren<Collider>()) {
            if (other == &c) break;
            if (!other->isTrigger && other->physicsSlot() != 0 &&
                other->attachedRigidbody() == e.attached) {
                e.firstSolid = false;
                break;
            }
        }
}

// Which kind of object the collider should be, from what it hangs on.
static BodyMode ModeFor(const ColliderEntry& e, bool trigger, Rigidbody*& body, bool& moving) {
    body = nullptr;
    moving = e.controller || e.attached || e.character;
    if (e.controller) return BodyMode::Kinematic;
    // Colliders carried by a character (hit boxes, weapon triggers) move with it.
    if (!e.attached) return e.character ? BodyMode::Kinematic : BodyMode::Static;
    if (e.attached->isKinematic || trigger || !e.firstSolid) return BodyMode::Kinematic;
    body = e.attached;
    return BodyMode::Dynamic;
}

bool BulletWorld::Unchanged(const ColliderEntry& e, const Collider& c, BodyMode mode,
                            uint64_t stamp) const {
    // A body writes its pose back and takes its pushes every step, so it always syncs.
    return e.InWorld() && mode == e.mode && mode != BodyMode::Dynamic && e.stamp != 0 &&
           e.stamp == stamp && e.trigger == c.isTrigger && e.layer == e.go->layer() &&
           c.ShapeIs(e.rawShape);
}

void BulletWorld::SyncEntry(ColliderEntry& e) {
    Collider& c = *e.collider;
    Transform& t = e.go->transform();
    // An unchanged chain keeps its root, so only a new structure needs the attachment again.
    const uint64_t stamp = t.chainStamp();
    if (e.stamp == 0 || e.stamp != stamp || e.structureSeen != structure_) RefreshAttachment(e);
    Rigidbody* body = nullptr;
    bool moving = false;
    BodyMode mode = ModeFor(e, c.isTrigger, body, moving);
    e.body = body;
    e.moving = moving;
    if (Unchanged(e, c, mode, stamp)) return;
    e.stamp = 0;
    // A controller keeps the size it is given; its sweeps do not scale either.
    const Vector3 scale = e.controller ? Vector3(1) : t.lossyScale();
    // A collider that only moved keeps the scaled shape it was built from: no new one is made.
    bool sameShape = scale == e.scaleUsed && c.ShapeIs(e.rawShape);
    ColliderShape shape;
    if (!sameShape) {
        e.rawShape = c.Shape();
        e.scaleUsed = scale;
        shape = Scaled(e.rawShape, scale);
        sameShape = shape == e.shapeKey;
    }
    if (!e.InWorld() || mode != e.mode || e.trigger != c.isTrigger || !sameShape ||
        !GroupFits(e, Groupable(e, mode, c.isTrigger))) {
        if (e.broken && mode == e.mode && e.trigger == c.isTrigger && sameShape) return;
        if (sameShape) shape = e.shapeKey;
        e.trigger = c.isTrigger;
        e.layer = c.gameObject().layer();
        Build(e, mode, shape);
        return;
    }
    if (e.body && e.bodyMass != std::max(1e-4f, e.body->mass)) {
        Build(e, mode, ColliderShape(e.shapeKey));
        return;
    }
    // A body is posed by its own object, which may be an ancestor of the collider.
    Transform& posed = e.mode == BodyMode::Dynamic && e.body ? e.body->transform() : t;
    Vector3 pos = posed.position();
    Quaternion rot = posed.rotation();
    if (!IsFinite(pos) || !std::isfinite(rot.w)) {
        if (!e.badPose)
            world_.log().Errorf(
                "Physics: '{}' has a non-finite position; its collider stays where it was",
                c.gameObject().name());
        e.badPose = true;
        return;
    }
    e.badPose = false;
    if (e.group) {
        if (pos != e.writtenPos || !SameQuat(rot, e.writtenRot)) {
            PlaceMember(e, btTransform(ToBt(rot), ToBt(pos + rot * e.offset)));
            e.writtenPos = pos;
            e.writtenRot = rot;
        }
        e.stamp = stamp;
        return;
    }
    bool inWorld = e.object->getBroadphaseHandle() != nullptr;
    int layer = c.gameObject().layer();
    if (inWorld && layer != e.layer) {
        // Re-adding drops the broadphase pairs made under the old layer.
        if (auto* rb = btRigidBody::upcast(e.object.get()))
            dynamics_->removeRigidBody(rb);
        else
            dynamics_->removeCollisionObject(e.object.get());
        inWorld = false;
    }
    e.layer = layer;
    bool moved = pos != e.writtenPos || !SameQuat(rot, e.writtenRot);
    if (moved) {
        // A controller's capsule stays upright whatever its object's tilt.
        Quaternion placed = e.controller ? math::Identity() : rot;
        btTransform xf(ToBt(placed), ToBt(pos + rot * e.offset));
        bool first = e.writtenPos.x == kInfinity;
        e.object->setWorldTransform(xf);
        if (auto* rb = btRigidBody::upcast(e.object.get())) {
            // A kinematic body keeps its previous pose as the interpolation pose, so Bullet
            // derives its velocity from the move and carries what rests on it.
            // A controller pushes nothing by itself, so it never gets such a velocity.
            if (e.mode == BodyMode::Dynamic || first || e.controller)
                rb->setInterpolationWorldTransform(xf);
            if (e.mode == BodyMode::Dynamic) rb->activate(true);
        }
        e.writtenPos = pos;
        e.writtenRot = rot;
    }
    if (!inWorld) {
        if (auto* rb = btRigidBody::upcast(e.object.get()))
            dynamics_->addRigidBody(rb);
        else
            dynamics_->addCollisionObject(e.object.get());
        e.bounded = false;  // a new proxy's box leaves out the contact margin
    } else if (moved && e.mode != BodyMode::Dynamic) {
        dynamics_->Rebound(e);
    }
    if (e.mode == BodyMode::Dynamic)
        ApplyBody(e);
    else
        e.stamp = stamp;  // nothing here writes a transform
}

void BulletWorld::ApplyBody(ColliderEntry& e) {
    auto* rb = btRigidBody::upcast(e.object.get());
    Rigidbody& body = *e.body;
    Rigidbody::Pending p = body.TakePending();
    rb->setGravity(body.useGravity ? dynamics_->getGravity() : btVector3(0, 0, 0));
    float dt = world_.time().fixedDeltaTime;
    // Bullet damps by (1 - d)^dt; this matches a per-step factor of 1 / (1 + drag * dt).
    auto damping = [dt](float drag) {
        if (drag <= 0 || dt <= 0) return 0.0f;
        return std::clamp(1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt), 0.0f, 1.0f);
    };
    // Worked out again only when the drags or the step change: the powers cost more than the
    // rest of a body's sync.
    const Vector3 from(body.drag, body.angularDrag, dt);
    if (from != e.dampedFrom) {
        rb->setDamping(damping(body.drag), damping(body.angularDrag));
        e.dampedFrom = from;
    }
    if (p.velocitySet) {
        rb->setLinearVelocity(ToBt(body.velocity()));
        rb->setAngularVelocity(ToBt(body.angularVelocity()));
    }
    bool pushed = p.force != Vector3(0) || p.torque != Vector3(0) || p.deltaV != Vector3(0) ||
                  p.deltaW != Vector3(0) || p.velocitySet;
    if (p.deltaV != Vector3(0)) rb->setLinearVelocity(rb->getLinearVelocity() + ToBt(p.deltaV));
    if (p.deltaW != Vector3(0)) rb->setAngularVelocity(rb->getAngularVelocity() + ToBt(p.deltaW));
    if (p.force != Vector3(0)) rb->applyCentralForce(ToBt(p.force));
    if (p.torque != Vector3(0)) rb->applyTorque(ToBt(p.torque));
    if (p.sleep) {
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
        rb->setActivationState(ISLAND_SLEEPING);
    } else if (pushed || p.wake) {
        rb->activate(true);
    }
}

void BulletWorld::WriteBack(ColliderEntry& e) {
    auto* rb = btRigidBody::upcast(e.object.get());
    const btTransform& xf = rb->getWorldTransform();
    Transform& t = e.body->transform();
    // A body at rest (asleep, most of them) stands where it was written last: writing the same
    // pose again would give the same fields and only tell everything below it of a change.
    if (e.writtenBackStamp == 0 || e.writtenBackStamp != t.chainStamp() ||
        !SamePose(xf, e.writtenBack)) {
        Quaternion rot = FromBt(xf.getRotation());
        Vector3 pos = FromBt(xf.getOrigin()) - rot * e.offset;
        t.SetPosition(pos);
        t.SetRotation(rot);
        e.writtenPos = t.position();
        e.writtenRot = t.rotation();
        e.writtenBack = xf;
        e.writtenBackStamp = t.chainStamp();
    }
    e.body->SetSimulatedState(FromBt(rb->getLinearVelocity()), FromBt(rb->getAngularVelocity()),
                              rb->getActivationState() == ISLAND_SLEEPING);
}

void BulletWorld::ChainChanged(uint32_t slot) {
    for (uint32_t s = slot; s != 0; s = entries_[s].nextOnTransform) MarkStale(s);
}

void BulletWorld::Watch(ColliderEntry& e) {
    Transform& t = e.go->transform();
    const uint32_t slot = e.collider->physicsSlot();
    e.nextOnTransform = 0;
    if (t.watcher() != this) {
        t.SetWatcher(this, slot);
        return;
    }
    uint32_t last = t.watchTag();
    while (entries_[last].nextOnTransform != 0) last = entries_[last].nextOnTransform;
    entries_[last].nextOnTransform = slot;
}

void BulletWorld::Unwatch(ColliderEntry& e) {
    Transform& t = e.go->transform();
    const uint32_t slot = e.collider->physicsSlot();
    if (slot / 64 < stale_.size()) stale_[slot / 64] &= ~(uint64_t(1) << (slot % 64));
    if (t.watcher() != this) return;
    if (t.watchTag() == slot) {
        if (e.nextOnTransform != 0)
            t.SetWatcher(this, e.nextOnTransform);
        else
            t.SetWatcher(nullptr, 0);
    } else {
        for (uint32_t s = t.watchTag(); s != 0; s = entries_[s].nextOnTransform)
            if (entries_[s].nextOnTransform == slot) {
                entries_[s].nextOnTransform = e.nextOnTransform;
                break;
            }
    }
    e.nextOnTransform = 0;
}

bool BulletWorld::FieldsStand(const ColliderEntry& e) const {
    // A body takes its pushes every step, and its collider follows the body's own fields.
    const Collider& c = *e.collider;
    return e.stamp != 0 && !e.attached && e.structureSeen == structure_ &&
           e.trigger == c.isTrigger && e.layer == e.go->layer() && c.ShapeIs(e.rawShape);
}

void BulletWorld::Sync() {
    MarkIgnored();
    const size_t n = entries_.size();
    stale_.resize((n + 63) / 64);
    // Colliders' shapes, triggers and layers are plain fields that nobody reports changing, so
    // the entries whose transforms stand are dismissed on those; their objects are fetched a
    // few entries ahead, as the time goes in reaching them.
    constexpr size_t kAhead = 4;
    for (size_t i = 1; i < n; ++i) {
        if (i + kAhead < n && entries_[i + kAhead].collider) {
            const ColliderEntry& next = entries_[i + kAhead];
            const char* c = reinterpret_cast<const char*>(next.collider);
            __builtin_prefetch(c);
            __builtin_prefetch(c + 64);
            __builtin_prefetch(reinterpret_cast<const char*>(next.go) + 64);
        }
        const ColliderEntry& e = entries_[i];
        if (!e.collider || (stale_[i / 64] >> (i % 64) & 1) || FieldsStand(e)) continue;
        MarkStale(static_cast<uint32_t>(i));
    }
    // In slot order, as a walk of every entry would meet them: Bullet hears of the changes in
    // the same order.
    syncing_.swap(stale_);
    stale_.assign(syncing_.size(), 0);
    for (size_t w = 0; w < syncing_.size(); ++w)
        for (uint64_t bits = syncing_[w]; bits != 0; bits &= bits - 1) {
            const size_t i = w * 64 + static_cast<size_t>(std::countr_zero(bits));
            if (i < entries_.size() && entries_[i].collider) SyncEntry(entries_[i]);
        }
    PoseGroups();
    syncedFrame_ = world_.time().frameCount;
    syncedStep_ = world_.time().physicsStepCount;
}

void BulletWorld::SyncIfStale() {
    if (syncedFrame_ != world_.time().frameCount || syncedStep_ != world_.time().physicsStepCount)
        Sync();
}

void BulletWorld::Step(float dt) {
    Sync();
    // Only a body's speed goes into collision reports; the entry says which are bodies, so the
    // map's objects are not fetched for it.
    for (size_t i = 1; i < entries_.size(); ++i) {
        ColliderEntry& e = entries_[i];
        if (e.mode != BodyMode::Dynamic || !e.object) continue;
        if (auto* rb = btRigidBody::upcast(e.object.get()))
            e.preStepVelocity = FromBt(rb->getLinearVelocity());
    }
    stepping = true;
    dynamics_->stepSimulation(dt, 0, dt);
    for (size_t i = 1; i < entries_.size(); ++i) {
        ColliderEntry& e = entries_[i];
        if (e.collider && e.object && e.mode == BodyMode::Dynamic && e.body) WriteBack(e);
    }
    CollectContacts();
    stepping = false;
}

}  // namespace vx::detail
