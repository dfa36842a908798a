// CapsuleSweeper: collide-and-slide for the character controller.
#include "CapsuleSweeper.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/engine/GameObject.h"
#include "platform/physics/CharacterController.h"

namespace vx::detail {

namespace {

// A move that is still blocked after this many slides drops whatever distance is left, which
// bounds the work in tight corners.
constexpr int kSideIterations = 4;
constexpr int kDownIterations = 3;
// Lengths at or under this count as zero, so the normalising divisions below never see a vanishing
// vector.
constexpr float kTiny = 1e-5f;

// Keeps the nearest surface that opposes the motion. `dir` must be unit length, as the cut-off in
// `addSingleResult` is compared with a cosine.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    std::function<bool(const btCollisionObject*)> blocks;
    btVector3 dir;
    const btCollisionObject* object = nullptr;
    int child = -1;
    btVector3 point, normal;
    // Set for a cast that may meet a group, whose members are swept one by one.
    BulletWorld* world = nullptr;
    const btConvexShape* shape = nullptr;
    btTransform from, to;
    SweepCallback(std::function<bool(const btCollisionObject*)> b, const btVector3& d)
        : blocks(std::move(b)), dir(d) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
        if (!blocks(o)) return false;
        if (!IsGroup(o) || !world) return true;
        // The members are swept into this same callback, so they compete with lone objects for the
        // closest fraction. Returning false afterwards keeps Bullet from also testing the compound
        // as a whole. The cast is needed because Bullet declares this method const.
        world->SweepGroup(*world->EntryOf(o), *shape, from, to, const_cast<SweepCallback&>(*this));
        return false;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool inWorld) override {
        btVector3 n =
            inWorld ? r.m_hitNormalLocal
                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Surfaces the capsule moves away from or along cannot stop it.
        if (n.dot(dir) >= -1e-4f || r.m_hitFraction >= m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        object = r.m_hitCollisionObject;
        // Kept with the object because a group's object alone does not tell which member was hit;
        // `Cast` resolves the two together.
        child = ChildOf(r.m_localShapeInfo);
        point = r.m_hitPointLocal;
        normal = n.normalized();
        return r.m_hitFraction;
    }
};

struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
    std::function<bool(const btCollisionObject*)> blocks;
    const btCollisionObject* self;
    // Starting at zero means only negative distances, real overlaps, are ever taken.
    float deepest = 0;
    btVector3 push{0, 0, 0};
    std::vector<const btCollisionObject*> groups;  // their members are tested one by one
    PenetrationCallback(std::function<bool(const btCollisionObject*)> b, const btCollisionObject* s)
        : blocks(std::move(b)), self(s) {
        m_closestDistanceThreshold = kGroupQueryReach;
    }
    bool needsCollision(btBroadphaseProxy* p) const override {
        auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
        if (!blocks(o)) return false;
        if (!IsGroup(o)) return true;
        // Unlike the sweep and the ray, groups are only noted here; `Depenetrate` runs them
        // through this callback once the contact test is over.
        const_cast<PenetrationCallback*>(this)->groups.push_back(o);
        return false;
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        float d = cp.getDistance();
        if (d < deepest) {
            deepest = d;
            // Bullet's normal points from B toward A, so it is reversed when the capsule is B.
            // `push` thus leads the capsule out of the obstacle either way.
            push = a->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        }
        return 0;
    }
};

struct ProbeRay : btCollisionWorld::ClosestRayResultCallback {
    std::function<bool(const btCollisionObject*)> blocks;
    BulletWorld& world;
    ProbeRay(const btVector3& a, const btVector3& b,
             std::function<bool(const btCollisionObject*)> f, BulletWorld& w)
        : ClosestRayResultCallback(a, b), blocks(std::move(f)), world(w) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
        if (!blocks(o)) return false;
        if (!IsGroup(o)) return true;
        world.RayGroup(*world.EntryOf(o), m_rayFromWorld, m_rayToWorld,
                       const_cast<ProbeRay&>(*this));
        return false;
    }
};

Vector3 Horizontal(Vector3 v) {
    return {v.x, 0, v.z};
}

}  // namespace

// The shape takes the length between the cap centres, not the full height: height 1.8 and radius
// 0.3 give 1.2. A height below twice the radius gives 0, which is a sphere.
CapsuleSweeper::CapsuleSweeper(BulletWorld& world, ColliderEntry& self, const SweepSettings& s)
    : world_(world),
      self_(self),
      s_(s),
      shape_(s.radius, std::max(0.0f, s.height - 2 * s.radius)) {}

// The one filter behind sweeps, overlap tests and ledge rays, so all three agree on what is solid
// to this controller.
bool CapsuleSweeper::Blocks(const btCollisionObject* o) const {
    ColliderEntry* e = world_.EntryOf(o);
    if (!e || e == &self_ || e->trigger || !world_.PairAllowed(self_, *e)) return false;
    // The controller's own child colliders (hit boxes, weapons) ride with it.
    return !e->collider->transform().IsChildOf(self_.collider->transform());
}

// Contact tests read the pose from the Bullet object, so this must run before them whenever `pos_`
// has changed. The identity rotation keeps the capsule upright.
void CapsuleSweeper::PlaceSelf(const Vector3& at) {
    self_.object->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(at)));
}

CapsuleSweeper::Hit CapsuleSweeper::Cast(const Vector3& from, const Vector3& delta) {
    Hit h;
    float len = glm::length(delta);
    if (len < kTiny) return h;
    btTransform a(btQuaternion::getIdentity(), ToBt(from)),
        b(btQuaternion::getIdentity(), ToBt(from + delta));
    SweepCallback cb([this](const btCollisionObject* o) { return Blocks(o); }, ToBt(delta / len));
    // The callback needs its own copy of the shape and both ends before the sweep starts, since it
    // passes them on for each group it meets.
    cb.world = &world_;
    cb.shape = &shape_;
    cb.from = a;
    cb.to = b;
    world_.dynamics().convexSweepTest(&shape_, a, b, cb, 0);
    ColliderEntry* entry = cb.object ? world_.EntryOf(cb.object, cb.child) : nullptr;
    if (!entry) return h;
    h.hit = true;
    // The fraction is of the whole cast: 0.25 along a delta of length 2 is a distance of 0.5.
    h.distance = cb.m_closestHitFraction * len;
    h.point = FromBt(cb.point);
    h.normal = FromBt(cb.normal);
    h.entry = entry;
    return h;
}

// Walkable when the normal is within the slope limit, or when the contact is the rounded
// reading of a ledge's edge whose top is flat enough.
bool CapsuleSweeper::Walkable(const Hit& h) {
    if (h.normal.y >= s_.cosSlope) return true;
    if (h.normal.y <= 0) return false;
    // Points from the capsule's axis out to the contact, the side on which a ledge's top would
    // lie. A contact right under the axis gives no such direction and is refused.
    Vector3 away = Horizontal(h.point - pos_);
    float l = glm::length(away);
    if (l < kTiny) return false;
    // The ray starts 0.02 past the edge and 0.05 above it, then drops 0.1, so it finds a top
    // within 0.05 above or below the contact.
    Vector3 top = h.point + away / l * 0.02f + Vector3(0, 0.05f, 0);
    btVector3 a = ToBt(top), b = ToBt(top - Vector3(0, 0.1f, 0));
    ProbeRay ray(a, b, [this](const btCollisionObject* o) { return Blocks(o); }, world_);
    world_.dynamics().rayTest(a, b, ray);
    // A ledge counts only if a step could reach it from where the move began.
    return ray.hasHit() && ray.m_hitNormalWorld.normalized().y() >= s_.cosSlope &&
           ray.m_hitPointWorld.y() <= startFeet_ + s_.stepOffset + 0.01f;
}

// `pos_` must already be where the capsule stopped, as the side is judged from it. With height 2,
// radius 0.5 and `pos_.y` 1, points under 0.475 are below, points over 1.525 are above, and the
// rest are sides.
void CapsuleSweeper::Record(const Hit& h, const Vector3& dir, float travelled, bool flag) {
    if (flag) {
        float half = std::max(0.0f, s_.height * 0.5f - s_.radius);
        float margin = 0.05f * s_.radius;
        if (h.point.y < pos_.y - half - margin)
            flags_ |= CollisionBelow;
        else if (h.point.y > pos_.y + half + margin)
            flags_ |= CollisionAbove;
        else
            flags_ |= CollisionSides;
    }
    ControllerColliderHit hit;
    hit.point = h.point;
    hit.normal = h.normal;
    hit.moveDirection = dir;
    hit.moveLength = travelled;
    hit.collider = h.entry->collider;
    hit.rigidbody = h.entry->collider->attachedRigidbody();
    hit.gameObject = &h.entry->collider->gameObject();
    hits_.push_back(hit);
}

// Each round undoes only the deepest overlap and then tests again, because the push may lead into,
// or out of, another collider. After four rounds the capsule stays where it is.
void CapsuleSweeper::Depenetrate() {
    for (int i = 0; i < 4; ++i) {
        PlaceSelf(pos_);
        PenetrationCallback cb([this](const btCollisionObject* o) { return Blocks(o); },
                               self_.object.get());
        world_.dynamics().contactTest(self_.object.get(), cb);
        for (const btCollisionObject* g : cb.groups)
            world_.ContactGroup(*world_.EntryOf(g), *self_.object, cb);
        // Also returns when nothing overlapped, before the zero `push` would be normalised.
        if (cb.deepest > -1e-4f) return;
        // Goes half a skin beyond contact: an overlap of 0.03 with a skin of 0.08 moves the
        // capsule 0.07.
        pos_ += FromBt(cb.push.normalized()) * (-cb.deepest + s_.skin * 0.5f);
    }
}

// Straight up; only the `real` part counts as touching a ceiling, the rest is step room.
float CapsuleSweeper::MoveUp(float amount, float real) {
    Hit h = Cast(pos_, Vector3(0, amount, 0));
    if (!h.hit) {
        pos_.y += amount;
        return amount;
    }
    float travelled = std::max(0.0f, h.distance - s_.skin);
    pos_.y += travelled;
    // With `real` 0.1 and `amount` 0.4, a ceiling that stops the capsule at 0.2 only shortens the
    // step and is not reported; one that stops it at 0.05 is.
    if (travelled < real) Record(h, math::Up(), travelled, true);
    return travelled;
}

// Returns true when blocked, and only then fills `left`. The capsule halts a skin short: a motion
// of 1 with a hit at 0.4 and a skin of 0.08 travels 0.32 and leaves 0.68. A hit nearer than the
// skin moves it nowhere.
bool CapsuleSweeper::Advance(const Vector3& motion, Hit& h, Vector3& left) {
    h = Cast(pos_, motion);
    if (!h.hit) {
        pos_ += motion;
        return false;
    }
    const float len = glm::length(motion);
    const Vector3 dir = motion / len;
    const float travelled = std::max(0.0f, h.distance - s_.skin);
    pos_ += dir * travelled;
    Record(h, dir, travelled, true);
    left = dir * (len - travelled);
    return true;
}

void CapsuleSweeper::MoveSide(const Vector3& delta) {
    Vector3 remaining = delta;
    for (int i = 0; i < kSideIterations && glm::length(remaining) > kTiny; ++i) {
        Hit h;
        Vector3 left;
        if (!Advance(remaining, h, left)) return;
        // Too steep or overhanging: slide as along a wall, never up it.
        Vector3 n = h.normal;
        if (!Walkable(h)) {
            Vector3 flat = Horizontal(n);
            if (glm::length(flat) > kTiny) n = glm::normalize(flat);
        }
        // Removes the part heading into the surface: (1, 0, 0) against the normal (-0.6, 0, 0.8)
        // becomes (0.64, 0, 0.48). On walkable ground the normal keeps its upward part, so the
        // result climbs the slope.
        remaining = left - n * glm::dot(left, n);
        if (glm::dot(Horizontal(remaining), Horizontal(delta)) <= 0) return;  // no turning back
    }
}

void CapsuleSweeper::MoveDown(float amount) {
    Vector3 remaining(0, -amount, 0);
    for (int i = 0; i < kDownIterations && glm::length(remaining) > kTiny; ++i) {
        Hit h;
        Vector3 left;
        if (!Advance(remaining, h, left)) return;
        if (Walkable(h)) {
            // Steep ground met earlier in the slide no longer matters once it ends on walkable
            // ground. If the slide runs out or falls clear instead, the flag stays set for `Move`
            // to read.
            landedSteep_ = false;
            return;
        }
        // Too steep to stand on: slide down it.
        landedSteep_ = true;
        // A drop of 1 onto the normal (0.8, 0.6, 0) turns into (0.48, -0.64, 0), down and away
        // from the slope.
        remaining = left - h.normal * glm::dot(left, h.normal);
        if (remaining.y >= 0) return;
    }
}

void CapsuleSweeper::Attempt(const Vector3& motion, float stepUp) {
    float up = std::max(0.0f, motion.y);
    float raised = MoveUp(up + stepUp, up);
    // Only the height gained beyond the real upward motion is given back in `MoveDown`. With a
    // step of 0.3 under a ceiling that allows 0.2, the capsule comes down 0.2, not 0.3.
    float stepped = std::max(0.0f, raised - up);
    MoveSide(Horizontal(motion));
    MoveDown(std::max(0.0f, -motion.y) + stepped);
}

void CapsuleSweeper::Move(const Vector3& center, const Vector3& motion) {
    pos_ = center;
    Depenetrate();
    // Taken after the overlaps are resolved, so a retry starts from a free position and the feet
    // height used for ledges matches it.
    Vector3 start = pos_;
    startFeet_ = start.y - s_.height * 0.5f;
    bool walking = glm::length(Horizontal(motion)) > kTiny;
    float stepUp = walking && s_.wasGrounded ? s_.stepOffset : 0.0f;
    Attempt(motion, stepUp);
    if (stepUp > 0 && landedSteep_ && pos_.y > start.y + kTiny) {
        // The step carried the capsule onto ground too steep to climb: take the move again flat.
        pos_ = start;
        // The first attempt's contacts must go too, or the caller would be told of surfaces the
        // final path may never have touched.
        flags_ = 0;
        hits_.clear();
        landedSteep_ = false;
        Attempt(motion, 0);
    }
    // Skipped while rising, so a jump is not read as grounded on its first move.
    if (motion.y <= 0 && !(flags_ & CollisionBelow)) ProbeGround();
    PlaceSelf(pos_);
}

// Ground within the skin counts as touched, so tiny downward moves still read as grounded.
void CapsuleSweeper::ProbeGround() {
    // The capsule rests about a skin above the ground, so the cast reaches two skins to find it.
    // `pos_` is left alone, and ground too steep to walk on is not recorded.
    Hit h = Cast(pos_, Vector3(0, -2 * s_.skin, 0));
    if (h.hit && Walkable(h)) Record(h, -math::Up(), 0, true);
}

}  // namespace vx::detail
