// PhysicsQueries: rays, line tests, sphere and capsule casts and overlap spheres.
#include <algorithm>
#include <cmath>
#include <functional>

#include "BulletWorld.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/physics/Physics.h"

namespace vx {

using detail::BulletWorld;
using detail::ColliderEntry;
using detail::FromBt;
using detail::ToBt;

namespace {

// Far enough for any map, short enough that Bullet's float math stays sane.
constexpr float kLongest = 1e5f;

using detail::ChildOf;
using detail::IsGroup;

// Every query callback below holds one of these by value, so the rules on layer and trigger are
// the same for rays, sweeps and overlaps.
struct QueryFilter {
    BulletWorld& world;
    uint32_t mask;
    bool triggers;
    // Returns null for an object without an entry, for a layer whose bit is clear in the mask, and
    // for a trigger when triggers are not wanted. The & 31 keeps the shift inside the 32-bit mask:
    // layer 3 against mask 8 gives 8 >> 3 = 1 and passes, and layer 35 would read the same bit.
    ColliderEntry* Accept(const btCollisionObject* o) const {
        ColliderEntry* e = world.EntryOf(o);
        if (!e || !((mask >> (e->layer & 31)) & 1u) || (e->trigger && !triggers)) return nullptr;
        return e;
    }
    // For a ray: a group's members are tested here, one by one, as lone colliders; Bullet goes
    // on to test what this admits.
    bool Admit(btBroadphaseProxy* p, const btVector3& from, const btVector3& to,
               btCollisionWorld::RayResultCallback& cb) const {
        auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
        ColliderEntry* e = Accept(o);
        if (!e) return false;
        if (!IsGroup(o)) return true;
        // RayGroup reports the members' hits straight into cb, so the false that follows does not
        // mean a miss. It stops Bullet from testing the group a second time.
        world.RayGroup(*e, from, to, cb);
        return false;
    }
};

// Bullet's closest-ray callback keeps the object, point and normal; child is added so that EntryOf
// can pick the member of a group that was struck.
struct ClosestRay : btCollisionWorld::ClosestRayResultCallback {
    QueryFilter filter;
    int child = -1;
    ClosestRay(const btVector3& a, const btVector3& b, QueryFilter f)
        : ClosestRayResultCallback(a, b), filter(f) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        // Bullet declares needsCollision const, yet a group's hits are recorded during this very
        // call, so the const has to be cast away. The callbacks are made as non-const locals,
        // which keeps the cast legal.
        return filter.Admit(p, m_rayFromWorld, m_rayToWorld, const_cast<ClosestRay&>(*this));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool inWorld) override {
        child = ChildOf(r.m_localShapeInfo);  // only a nearer hit than the last comes here
        return ClosestRayResultCallback::addSingleResult(r, inWorld);
    }
};

// Nearest hit per collider along a ray. A ray meets few colliders, so a flat list searched
// in place beats a tree that allocates per hit.
struct AllRays : btCollisionWorld::RayResultCallback {
    struct Hit {
        const btCollisionObject* object;
        int child;
        float fraction;
        btVector3 normal;
    };
    QueryFilter filter;
    btVector3 from, to;
    std::vector<Hit> hits;
    AllRays(QueryFilter f, const btVector3& a, const btVector3& b) : filter(f), from(a), to(b) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        return filter.Admit(p, from, to, const_cast<AllRays&>(*this));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        // Bullet may hand the normal over in the object's own space. Only the basis is applied,
        // since a normal is a direction and must not pick up the object's position.
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() *
                                               r.m_hitNormalLocal;
        int child = ChildOf(r.m_localShapeInfo);
        // The child index stays part of the key only for groups, whose members are separate
        // colliders. Hits on triangles 5 and 9 of one mesh both become child -1 and merge, and the
        // smaller fraction wins below.
        if (!IsGroup(r.m_collisionObject)) child = -1;  // a mesh's triangles are one
        auto it = std::find_if(hits.begin(), hits.end(), [&](const Hit& h) {
            return h.object == r.m_collisionObject && h.child == child;
        });
        if (it == hits.end())
            hits.push_back({r.m_collisionObject, child, r.m_hitFraction, n});
        else if (r.m_hitFraction < it->fraction)
            *it = {r.m_collisionObject, child, r.m_hitFraction, n};
        m_collisionObject = r.m_collisionObject;
        // The fraction goes back unlowered. Returning r.m_hitFraction would let Bullet clip the
        // ray there and drop colliders farther along.
        return m_closestHitFraction;  // keep going: every hit is wanted
    }
};

// Nearest sweep hit; contacts the shape moves away from (it starts on them) are skipped.
struct ClosestSweep : btCollisionWorld::ConvexResultCallback {
    // Groups go to Bullet whole here, through Accept and not Admit, and the member struck is read
    // back from the shape info.
    QueryFilter filter;
    btVector3 dir;
    const btCollisionObject* hitObject = nullptr;
    int child = -1;
    btVector3 point, normal;
    ClosestSweep(QueryFilter f, const btVector3& d) : filter(f), dir(d) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        return filter.Accept(static_cast<btCollisionObject*>(p->m_clientObject)) != nullptr;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                             bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                               r.m_hitNormalLocal;
        // With dir of unit length this dot is the cosine between normal and motion. Moving along
        // (1,0,0) over a floor with normal (0,1,0) gives 0 and is skipped, while a wall met
        // head-on gives -1 and counts. Returning the old fraction lets the search go on past the
        // skipped contact.
        if (n.dot(dir) >= -1e-4f) return m_closestHitFraction;
        // On equal fractions the first hit found stays.
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        hitObject = r.m_hitCollisionObject;
        child = ChildOf(r.m_localShapeInfo);
        // Despite its name, Bullet fills this in world space, so it needs no transform as the
        // normal may.
        point = r.m_hitPointLocal;
        normal = n;
        return r.m_hitFraction;
    }
};

struct OverlapAll : btCollisionWorld::ContactResultCallback {
    QueryFilter filter;
    const btCollisionObject* self;
    std::vector<ColliderEntry*> found;
    OverlapAll(QueryFilter f, const btCollisionObject* s) : filter(f), self(s) {
        // Lets Bullet report pairs that are still apart by up to this reach; addSingleResult then
        // sorts out the ones that really touch.
        m_closestDistanceThreshold = detail::kGroupQueryReach;
    }
    bool needsCollision(btBroadphaseProxy* p) const override {
        return filter.Accept(static_cast<btCollisionObject*>(p->m_clientObject)) != nullptr;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int,
                             int indexA, const btCollisionObjectWrapper* b, int,
                             int indexB) override {
        // Distance is negative when the shapes overlap: -0.02 counts, exactly 0 counts as
        // touching, and a gap of 0.01 is dropped.
        if (cp.getDistance() > 0) return 0;
        // Bullet may pass the probe as either side of the contact, so the other side and its index
        // have to be chosen together.
        bool selfIsA = a->getCollisionObject() == self;
        ColliderEntry* e = filter.world.EntryOf(
            selfIsA ? b->getCollisionObject() : a->getCollisionObject(), selfIsA ? indexB : indexA);
        // One collider can yield several contact points, so it is added only the first time.
        if (e && std::find(found.begin(), found.end(), e) == found.end()) found.push_back(e);
        return 0;
    }
};

// An infinite distance becomes 100000 and 25 stays 25. NaN must have been refused beforehand,
// which CheckRay does.
float Range(float maxDistance) {
    return std::min(maxDistance, kLongest);
}

}  // namespace

// Gate for the ray and cast queries; it has to pass before the direction is normalized. An
// infinite maxDistance is accepted, as Range cuts it down later, and only NaN is an error. A zero
// or negative distance returns false without a message.
bool Physics::CheckRay(const Vector3& origin, const Vector3& direction, float maxDistance,
                       const char* what) const {
    if (RefuseDuringStep(what)) return false;
    if (!detail::IsFinite(origin) || !detail::IsFinite(direction) || std::isnan(maxDistance)) {
        world_.log().Errorf("Physics.{}: origin, direction and distance must be numbers", what);
        return false;
    }
    // Normalizing a vector this short would divide by zero or nearly so.
    if (glm::length(direction) < 1e-6f) {
        world_.log().Warningf("Physics.{}: zero direction; nothing hit", what);
        return false;
    }
    return maxDistance > 0;
}

// hit is written only when true is returned; on a miss or a refused call it keeps what the caller
// had in it.
bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    if (!CheckRay(origin, direction, maxDistance, "Raycast")) return false;
    // Placed after CheckRay, so a call refused during a step does not reach the sync.
    impl_->SyncIfStale();
    float range = Range(maxDistance);
    Vector3 dir = glm::normalize(direction);
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * range);
    ClosestRay cb(from, to, {*impl_, layerMask, UseTriggers(triggers)});
    impl_->dynamics().rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    ColliderEntry* e = impl_->EntryOf(cb.m_collisionObject, cb.child);
    if (!e) return false;
    hit.collider = e->collider;
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
    // The fraction runs from 0 to 1 over the clamped range, not over maxDistance. With a range of
    // 50, a fraction of 0.2 is a distance of 10.
    hit.distance = cb.m_closestHitFraction * range;
    return true;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers) {
    RaycastHit ignored;
    return Raycast(origin, direction, ignored, maxDistance, layerMask, triggers);
}

// Gathers the nearest hit for each collider, turns them into RaycastHits and returns them sorted
// from near to far. A refused call returns an empty list, just as a miss does.
std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, uint32_t layerMask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    if (!CheckRay(origin, direction, maxDistance, "RaycastAll")) return out;
    impl_->SyncIfStale();
    float range = Range(maxDistance);
    Vector3 dir = glm::normalize(direction);
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * range);
    AllRays cb({*impl_, layerMask, UseTriggers(triggers)}, from, to);
    impl_->dynamics().rayTest(from, to, cb);
    // Equal distances keep the order of the colliders' Bullet objects, as they always have.
    struct Found {
        // RaycastHit carries neither the object nor the child, so both travel beside it to settle
        // ties in the sort.
        const btCollisionObject* object;
        int child;
        RaycastHit hit;
    };
    std::vector<Found> found;
    found.reserve(cb.hits.size());
    for (const AllRays::Hit& h : cb.hits) {
        ColliderEntry* e = impl_->EntryOf(h.object, h.child);
        if (!e) continue;
        RaycastHit r;
        r.collider = e->collider;
        r.distance = h.fraction * range;
        // The point is worked out from the fraction, as AllRays stores none. From the origin along
        // x with a range of 50, fraction 0.1 gives distance 5 and point (5,0,0).
        r.point = origin + dir * r.distance;
        r.normal = glm::normalize(FromBt(h.normal));
        found.push_back({h.object, h.child, r});
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        // Compared exactly on purpose of ordering: a tolerance would not be transitive, and
        // std::sort needs a strict weak order.
        if (a.hit.distance != b.hit.distance) return a.hit.distance < b.hit.distance;
        // std::less gives a total order over pointers to unrelated objects, which a plain < does
        // not promise.
        if (a.object != b.object) return std::less<const btCollisionObject*>()(a.object, b.object);
        return a.child < b.child;
    });
    out.reserve(found.size());
    for (auto& f : found) out.push_back(f.hit);
    return out;
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                       uint32_t layerMask, QueryTriggerInteraction triggers) {
    Vector3 d = end - start;
    float len = glm::length(d);
    // Non-finite ends skip this early return and go on to Raycast, where CheckRay logs the error.
    if (detail::IsFinite(d) && len < 1e-6f) return false;  // a point crosses nothing
    // d is passed unnormalized because Raycast normalizes it, and len limits the ray to the
    // segment. From (0,0,0) to (0,0,8) that is direction (0,0,1) and at most 8 units, so
    // hit.distance is in world units.
    return Raycast(start, d, hit, len, layerMask, triggers);
}

namespace {

// Common end of SphereCast and CapsuleCast. dir must be of unit length, since both the cosine test
// in ClosestSweep and the distance computed from range rely on it. The rotation is the same at
// both ends, so the shape slides without turning.
bool Sweep(BulletWorld& w, const btConvexShape& shape, const Vector3& origin, const Quaternion& rot,
           const Vector3& dir, float range, QueryFilter filter, RaycastHit& hit) {
    btTransform from(ToBt(rot), ToBt(origin)), to(ToBt(rot), ToBt(origin + dir * range));
    ClosestSweep cb(filter, ToBt(dir));
    w.dynamics().convexSweepTest(&shape, from, to, cb, 0);
    ColliderEntry* e = cb.hitObject ? w.EntryOf(cb.hitObject, cb.child) : nullptr;
    if (!e) return false;
    hit.collider = e->collider;
    hit.point = FromBt(cb.point);
    hit.normal = glm::normalize(FromBt(cb.normal));
    hit.distance = cb.m_closestHitFraction * range;
    return true;
}

}  // namespace

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                         RaycastHit& hit, float maxDistance, uint32_t layerMask,
                         QueryTriggerInteraction triggers) {
    if (!CheckRay(origin, direction, maxDistance, "SphereCast")) return false;
    // Written as !(radius > 0) so that NaN is refused along with zero and negative values;
    // isfinite then catches infinity.
    if (!(radius > 0) || !std::isfinite(radius)) {
        world_.log().Errorf("Physics.SphereCast: radius {} must be positive", radius);
        return false;
    }
    impl_->SyncIfStale();
    btSphereShape sphere(radius);
    return Sweep(*impl_, sphere, origin, math::Identity(), glm::normalize(direction),
                 Range(maxDistance), {*impl_, layerMask, UseTriggers(triggers)}, hit);
}

bool Physics::CapsuleCast(const Vector3& point1, const Vector3& point2, float radius,
                          const Vector3& direction, RaycastHit& hit, float maxDistance,
                          uint32_t layerMask, QueryTriggerInteraction triggers) {
    if (!CheckRay(point1, direction, maxDistance, "CapsuleCast")) return false;
    // CheckRay has looked only at point1, so point2 is tested here.
    if (!detail::IsFinite(point2) || !(radius > 0) || !std::isfinite(radius)) {
        world_.log().Errorf("Physics.CapsuleCast: radius {} must be positive and points finite",
                            radius);
        return false;
    }
    impl_->SyncIfStale();
    Vector3 axis = point2 - point1;
    float len = glm::length(axis);
    // Bullet's capsule stands along its local Y axis and is turned from up onto the line between
    // the points. When the points coincide there is no axis to divide out, and with a length near
    // zero the capsule is in effect a sphere.
    Quaternion rot = len > 1e-6f ? math::FromToRotation(math::Up(), axis / len) : math::Identity();
    // Bullet's height is the distance between the cap centres. Points (0,0,0) and (0,2,0) with
    // radius 0.5 give len 2, a centre at (0,1,0) and 3 units from end to end.
    btCapsuleShape capsule(radius, len);
    return Sweep(*impl_, capsule, (point1 + point2) * 0.5f, rot, glm::normalize(direction),
                 Range(maxDistance), {*impl_, layerMask, UseTriggers(triggers)}, hit);
}

// Lists each collider once, in the order Bullet reports them, which is not sorted by distance.
std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius,
                                              uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    if (RefuseDuringStep("OverlapSphere")) return out;
    if (!detail::IsFinite(position) || !(radius >= 0) || !std::isfinite(radius)) {
        world_.log().Errorf("Physics.OverlapSphere: position and radius {} must be finite", radius);
        return out;
    }
    impl_->SyncIfStale();
    // A radius of 0 is allowed and acts as a point test, with a tiny sphere of 0.0001 standing in
    // for it.
    btSphereShape sphere(std::max(radius, 1e-4f));
    // The probe is never added to the world; contactTest takes it directly, so it and its shape
    // can live on the stack.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(position)));
    OverlapAll cb({*impl_, layerMask, UseTriggers(triggers)}, &probe);
    impl_->dynamics().contactTest(&probe, cb);
    for (ColliderEntry* e : cb.found) out.push_back(e->collider);
    return out;
}

}  // namespace vx
