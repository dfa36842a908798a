// BulletWorld: the Bullet side of Physics: one collision object per registered collider, the
// collision filter, pose and body sync around each step, and contact bookkeeping. Only the
// physics sources include this header.
#pragma once

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ColliderShape.h"
#include "platform/physics/Collision.h"
#include "DynamicsWorld.h"

namespace vx {
class World;
class GameObject;
class Rigidbody;
class CharacterController;
class Transform;
}  // namespace vx

namespace vx::detail {

inline btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}
bool IsFinite(const Vector3& v);
uint64_t PackId(ObjectId id);
// Which child of a compound a query's hit is in (a mesh's triangle for a mesh).
inline int ChildOf(const btCollisionWorld::LocalShapeInfo* info) {
    return info ? info->m_triangleIndex : -1;
}
// The reach given to contact queries. Above zero, Bullet tests a compound's children as it
// tests lone objects in a query; at zero it runs the step's pair tests, which pass over
// triggers. Points that do not touch are dropped by every query.
constexpr float kGroupQueryReach = 1e-6f;
// Whether a Bullet object is a group's compound: its user index holds -(group index + 1),
// where a lone collider's holds its slot.
inline bool IsGroup(const btCollisionObject* o) {
    return o->getUserIndex() < 0;
}
// Bit for bit the same pose (the box Bullet computes from it is then bit for bit the same too).
bool SamePose(const btTransform& a, const btTransform& b);
// Rotations this close are one pose for the sync.
inline bool SameQuat(const Quaternion& a, const Quaternion& b) {
    return std::abs(glm::dot(a, b)) > 1 - 1e-7f;
}

enum class BodyMode { Static, Kinematic, Dynamic };

struct ColliderEntry {
    // What every sync reads comes first: most entries are dismissed on these lines alone.
    Collider* collider = nullptr;  // valid while registered: colliders leave on OnDisable
    GameObject* go = nullptr;      // the collider's object, reached without the collider
    uint64_t stamp = 0;  // its transform's chain stamp when it last synced whole; 0: never
    // What the collider hangs on, looked up again only when bodies, colliders or its root change.
    uint64_t structureSeen = ~0ull;
    Rigidbody* attached = nullptr;
    CharacterController* character = nullptr;
    Rigidbody* body = nullptr;  // refreshed every sync
    std::unique_ptr<btCollisionObject> object;
    BodyMode mode = BodyMode::Static;
    int layer = 0;
    bool trigger = false;
    bool moving = false;  // has a body or is a controller: may fire trigger events
    bool controller = false;
    bool firstSolid = true;
    // Read by the step's refresh of boxes.
    bool bounded = false;  // the broadphase holds the box Bullet computes at `boundedAt`
    btTransform boundedAt;
    ColliderShape rawShape;  // the collider's own shape at the last full sync
    // The scale `shapeKey` was made with; never equal before the first sync.
    Vector3 scaleUsed{std::numeric_limits<float>::quiet_NaN()};

    Ref<Collider> ref;
    uint64_t id = 0;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionShape> childShape;  // inside `shape` when a parent's body carries it
    std::unique_ptr<btTriangleMesh> mesh;
    ColliderShape shapeKey;  // what `shape` was built from, scale applied
    uint64_t owner = 0;      // the body or character this collider is part of; 0 for none
    Transform* rootSeen = nullptr;
    bool broken = false;   // degenerate shape, left out of the world until it changes
    bool badPose = false;
    Vector3 scaledCenter{0};
    Vector3 offset{0};  // from the posing Transform to the Bullet object, in its axes
    Vector3 writtenPos{0};
    Quaternion writtenRot{1, 0, 0, 0};
    // A body's pose as last written back, and its transform's chain stamp just after.
    btTransform writtenBack;
    uint64_t writtenBackStamp = 0;
    float bodyMass = 0;
    // The body's drags and step length its Bullet damping was worked out from (NaN: never).
    Vector3 dampedFrom{std::numeric_limits<float>::quiet_NaN()};
    Vector3 preStepVelocity{0};  // for collision reports: the speed of the impact
    bool ignored = false;        // in some pair of `ignoredPairs`: never grouped
    // A character's solid moving colliders share one Bullet object (a compound), so a step
    // bounds and pairs it once rather than once per box. A member names its group (index + 1
    // in the groups' list, 0 for none); a group's own entry holds its members by child index.
    uint32_t group = 0;
    btTransform placedAt;  // a member's own pose in the world, as a lone object would stand
    // A member's own object where it stands, outside the broadphase: rays and trigger tests
    // meet it exactly as they would meet the collider alone.
    std::unique_ptr<btCollisionObject> alone;
    std::vector<uint32_t> members;
    Ref<CharacterController> groupRoot;  // poses the group's object
    bool groupDirty = false;             // a member moved, came or went since the last posing
    // The next entry on the same object: its transform's watcher names the first of them.
    uint32_t nextOnTransform = 0;
    bool InWorld() const { return object != nullptr || group != 0; }
};

// A pair of colliders touching or overlapping in one step.
struct ContactPair {
    Ref<Collider> a, b;
    bool trigger = false;
    std::vector<ContactPoint> contacts;  // normals point from b toward a
    Vector3 velocityA{0}, velocityB{0};
};

class BulletWorld final : private TransformWatcher {
public:
    explicit BulletWorld(World& world);
    ~BulletWorld();

    void Add(Collider& c);
    void Remove(Collider& c);
    // The entry of a Bullet object; a group's own entry for a group's object.
    ColliderEntry* EntryOf(const btCollisionObject* o);
    ColliderEntry* EntryOf(const Collider& c);
    // The collider's entry behind a hit: a group's object hit in child `child` gives that member.
    ColliderEntry* EntryOf(const btCollisionObject* o, int child);
    // Runs the ray from `from` to `to` against the members of group `g` whose boxes it crosses.
    void RayGroup(const ColliderEntry& g, const btVector3& from, const btVector3& to,
                  btCollisionWorld::RayResultCallback& cb);
    // The same for a sweep of `shape`, and for the contacts of `self` (a query's own object).
    void SweepGroup(const ColliderEntry& g, const btConvexShape& shape, const btTransform& from,
                    const btTransform& to, btCollisionWorld::ConvexResultCallback& cb);
    void ContactGroup(const ColliderEntry& g, btCollisionObject& self,
                      btCollisionWorld::ContactResultCallback& cb);

    // Brings poses, shapes and bodies up to date with the scene.
    void Sync();
    void Refresh(ColliderEntry& e);
    void SyncIfStale();
    void Step(float dt);
    void CollectContacts();
    void DeliverContacts();

    bool PairAllowed(const ColliderEntry& a, const ColliderEntry& b) const;
    // A body or character appeared, went or changed: attachments are looked up again.
    // Every entry then fails `FieldsStand` and is synced in full once.
    void StructureChanged() { ++structure_; }
    bool LayersCollide(int a, int b) const { return (matrix_[a & 31] >> (b & 31)) & 1u; }
    void SetLayersCollide(int a, int b, bool on);
    std::set<std::pair<uint64_t, uint64_t>> ignoredPairs;
    // `ignoredPairs` changed: colliders in a pair leave their group, freed ones join again.
    void IgnoresChanged() { ++ignoreRevision_; }

    btDiscreteDynamicsWorld& dynamics() { return *dynamics_; }
    Vector3 Gravity() const { return FromBt(dynamics_->getGravity()); }
    void SetGravity(const Vector3& g) { dynamics_->setGravity(ToBt(g)); }
    World& world() { return world_; }
    bool stepping = false;

private:
    void Build(ColliderEntry& e, BodyMode mode, const ColliderShape& shape);
    void Drop(ColliderEntry& e);
    void SyncEntry(ColliderEntry& e);
    // Told by the transform of entry `slot`'s object; marks every entry on that object.
    void ChainChanged(uint32_t slot) override;
    void Watch(ColliderEntry& e);
    void Unwatch(ColliderEntry& e);
    void MarkStale(uint32_t slot) {
        if (slot / 64 >= stale_.size()) stale_.resize(slot / 64 + 1);
        stale_[slot / 64] |= uint64_t(1) << (slot % 64);
    }
    // Whether a sync would find nothing to do for an entry whose transform has not changed.
    bool FieldsStand(const ColliderEntry& e) const;
    // Nothing the sync reads has changed since the entry last synced whole.
    bool Unchanged(const ColliderEntry& e, const Collider& c, BodyMode mode, uint64_t stamp) const;
    void RefreshAttachment(ColliderEntry& e);
    void ApplyBody(ColliderEntry& e);
    void WriteBack(ColliderEntry& e);
    void CollectTriggers();
    // Some live component of an active object overrides a trigger callback.
    bool TriggersHeard();
    void CollectManifolds();
    // Grouping of a character's moving boxes (BulletGroups.cpp).
    bool Groupable(const ColliderEntry& e, BodyMode mode, bool trigger) const;
    bool GroupFits(const ColliderEntry& e, bool wanted) const;
    void JoinGroup(ColliderEntry& e);
    void LeaveGroup(ColliderEntry& e);
    void PlaceMember(ColliderEntry& e, const btTransform& xf);
    void PoseGroup(ColliderEntry& g);
    void PoseGroups();
    void MarkIgnored();

    World& world_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<DynamicsWorld> dynamics_;
    std::vector<ColliderEntry> entries_{1};  // slot 0 unused
    std::vector<uint32_t> free_;
    // Stable addresses: a group comes or goes while member entries are in hand.
    std::vector<std::unique_ptr<ColliderEntry>> groups_;
    uint64_t ignoreRevision_ = 0, ignoreSeen_ = 0;
    uint32_t matrix_[32];
    using PairKey = std::pair<uint64_t, uint64_t>;
    // A step's pairs, by key once SortPairs has run; the last step's stand beside them.
    std::vector<std::pair<PairKey, ContactPair>> current_, previous_;
    void SortPairs();
    struct Event {
        enum Kind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionExit } kind;
        ContactPair pair;
    };
    std::vector<Event> events_;
    int64_t syncedFrame_ = -1, syncedStep_ = -1;
    uint64_t structure_ = 0;
    // Entries the next sync looks at in full, by slot bit: their transforms changed (as their
    // watchers tell) or they are new. The rest are dismissed on their own fields.
    std::vector<uint64_t> stale_, syncing_;
};

// Builds the Bullet shape for `s` (scale already applied); null when it cannot.
std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s, bool dynamic,
                                            std::unique_ptr<btTriangleMesh>& mesh);

}  // namespace vx::detail
