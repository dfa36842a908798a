// BulletGroups: a character's solid moving colliders as one compound object, posed by the
// character, so a step bounds and pairs it once; hits on it are handed back to the member.
#include <unordered_set>

#include "BulletWorld.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/CharacterController.h"

namespace vx::detail {

bool BulletWorld::Groupable(const ColliderEntry& e, BodyMode mode, bool trigger) const {
    // Triggers, bodies and colliders with pairwise ignores keep objects of their own: their
    // filtering is per collider, and a group's pairs are filtered as one.
    return mode == BodyMode::Kinematic && !trigger && !e.controller && !e.attached &&
           e.character && !e.ignored && e.rawShape.kind != ColliderShape::Kind::Triangles;
}

bool BulletWorld::GroupFits(const ColliderEntry& e, bool wanted) const {
    if (!wanted) return e.group == 0;
    if (e.group == 0) return false;
    const ColliderEntry& g = *groups_[e.group - 1];
    return g.owner == e.owner && g.layer == e.go->layer();
}

ColliderEntry* BulletWorld::EntryOf(const btCollisionObject* o, int child) {
    ColliderEntry* e = EntryOf(o);
    if (!e || !IsGroup(o)) return e;
    if (child < 0 || static_cast<size_t>(child) >= e->members.size()) return nullptr;
    ColliderEntry& m = entries_[e->members[child]];
    return m.collider ? &m : nullptr;
}

void BulletWorld::JoinGroup(ColliderEntry& e) {
    size_t at = groups_.size();
    for (size_t i = 0; i < groups_.size(); ++i) {
        if (!groups_[i]) {
            at = std::min(at, i);
        } else if (groups_[i]->owner == e.owner && groups_[i]->layer == e.layer) {
            at = i;
            break;
        }
    }
    if (at == groups_.size()) groups_.emplace_back();
    if (!groups_[at]) {
        auto g = std::make_unique<ColliderEntry>();
        g->mode = BodyMode::Kinematic;
        g->moving = true;
        g->layer = e.layer;
        g->owner = e.owner;
        g->id = ~0ull;  // in no ignored pair, as none of its members is
        g->groupRoot = Ref<CharacterController>(e.character);
        // A handful of children: testing them all costs less than keeping a tree of them.
        g->shape = std::make_unique<btCompoundShape>(false);
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, g->shape.get());
        auto body = std::make_unique<btRigidBody>(info);
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setActivationState(DISABLE_DEACTIVATION);
        body->setFriction(0.78f);
        body->setRestitution(0);
        body->setUserIndex(-static_cast<int>(at) - 1);
        g->object = std::move(body);
        g->writtenPos = Vector3(kInfinity);
        groups_[at] = std::move(g);
    }
    e.alone = std::make_unique<btCollisionObject>();
    e.alone->setCollisionShape(e.shape.get());
    e.alone->setUserIndex(static_cast<int>(e.collider->physicsSlot()));
    e.placedAt = btTransform::getIdentity();  // where a lone object stands until posed
    ColliderEntry& g = *groups_[at];
    static_cast<btCompoundShape&>(*g.shape).addChildShape(btTransform::getIdentity(),
                                                          e.shape.get());
    g.members.push_back(e.collider->physicsSlot());
    if (g.members.size() == 1) {
        // Queries that look only at the object (layer, tree) see a member of the group.
        g.collider = e.collider;
        g.go = e.go;
    }
    g.groupDirty = true;
    e.group = static_cast<uint32_t>(at) + 1;
}

void BulletWorld::LeaveGroup(ColliderEntry& e) {
    const size_t at = e.group - 1;
    e.group = 0;
    e.alone.reset();
    ColliderEntry& g = *groups_[at];
    uint32_t slot = static_cast<uint32_t>(&e - entries_.data());
    auto it = std::find(g.members.begin(), g.members.end(), slot);
    if (it == g.members.end()) return;
    // Bullet moves the last child into the freed place; the members follow suit.
    static_cast<btCompoundShape&>(*g.shape).removeChildShapeByIndex(
        static_cast<int>(it - g.members.begin()));
    *it = g.members.back();
    g.members.pop_back();
    if (g.members.empty()) {
        if (auto* rb = btRigidBody::upcast(g.object.get()); rb && rb->getBroadphaseHandle())
            dynamics_->removeRigidBody(rb);
        groups_[at].reset();
        return;
    }
    g.collider = entries_[g.members.front()].collider;
    g.go = entries_[g.members.front()].go;
    g.groupDirty = true;
}

void BulletWorld::PlaceMember(ColliderEntry& e, const btTransform& xf) {
    e.placedAt = xf;
    e.alone->setWorldTransform(xf);
    groups_[e.group - 1]->groupDirty = true;
}

void BulletWorld::PoseGroup(ColliderEntry& g) {
    CharacterController* root = g.groupRoot.Get();
    if (!root) return;  // the members find their new owner at the next sync
    const Transform& t = root->transform();
    Vector3 pos = t.position();
    Quaternion rot = t.rotation();
    if (!IsFinite(pos) || !std::isfinite(rot.w)) return;
    bool moved = pos != g.writtenPos || !SameQuat(rot, g.writtenRot);
    if (!moved && !g.groupDirty) return;
    auto* rb = btRigidBody::upcast(g.object.get());
    btTransform xf = moved ? btTransform(ToBt(rot), ToBt(pos)) : rb->getWorldTransform();
    auto& compound = static_cast<btCompoundShape&>(*g.shape);
    const int n = static_cast<int>(g.members.size());
    for (int i = 0; i < n; ++i)
        compound.updateChildTransform(i, xf.inverseTimes(entries_[g.members[i]].placedAt),
                                      i + 1 == n);
    if (moved) {
        // As for a lone kinematic box: the previous pose stays the interpolation pose, so
        // Bullet derives the group's velocity from the move.
        if (g.writtenPos.x == kInfinity) rb->setInterpolationWorldTransform(xf);
        rb->setWorldTransform(xf);
        g.writtenPos = pos;
        g.writtenRot = rot;
    }
    g.groupDirty = false;
    if (!rb->getBroadphaseHandle()) {
        dynamics_->addRigidBody(rb);
        g.bounded = false;
    } else {
        dynamics_->Rebound(g);
    }
}

namespace {

// Whether the segment from `a` to `b` meets the box, ends included.
bool Crosses(const btVector3& a, const btVector3& b, const btVector3& lo, const btVector3& hi) {
    float enter = 0, leave = 1;
    for (int i = 0; i < 3; ++i) {
        float d = b[i] - a[i];
        if (d == 0) {
            if (a[i] < lo[i] || a[i] > hi[i]) return false;
            continue;
        }
        float t0 = (lo[i] - a[i]) / d, t1 = (hi[i] - a[i]) / d;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

}  // namespace

void BulletWorld::RayGroup(const ColliderEntry& g, const btVector3& from, const btVector3& to,
                           btCollisionWorld::RayResultCallback& cb) {
    const btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
    for (uint32_t slot : g.members) {
        const ColliderEntry& m = entries_[slot];
        if (!m.alone || cb.m_closestHitFraction == 0) continue;
        btVector3 lo, hi;
        m.shape->getAabb(m.placedAt, lo, hi);
        if (!Crosses(from, to, lo, hi)) continue;
        btCollisionWorld::rayTestSingle(a, b, m.alone.get(), m.shape.get(), m.placedAt, cb);
    }
}

void BulletWorld::SweepGroup(const ColliderEntry& g, const btConvexShape& shape,
                             const btTransform& from, const btTransform& to,
                             btCollisionWorld::ConvexResultCallback& cb) {
    btVector3 lo, hi, lo2, hi2;
    shape.getAabb(from, lo, hi);
    shape.getAabb(to, lo2, hi2);
    lo.setMin(lo2);
    hi.setMax(hi2);
    for (uint32_t slot : g.members) {
        const ColliderEntry& m = entries_[slot];
        if (!m.alone) continue;
        m.shape->getAabb(m.placedAt, lo2, hi2);
        if (!TestAabbAgainstAabb2(lo, hi, lo2, hi2)) continue;
        btCollisionWorld::objectQuerySingle(&shape, from, to, m.alone.get(), m.shape.get(),
                                            m.placedAt, cb, 0);
    }
}

void BulletWorld::ContactGroup(const ColliderEntry& g, btCollisionObject& self,
                               btCollisionWorld::ContactResultCallback& cb) {
    for (uint32_t slot : g.members)
        if (entries_[slot].alone) dynamics_->contactPairTest(&self, entries_[slot].alone.get(), cb);
}

void BulletWorld::PoseGroups() {
    for (auto& g : groups_)
        if (g) PoseGroup(*g);
}

void BulletWorld::MarkIgnored() {
    if (ignoreSeen_ == ignoreRevision_) return;
    ignoreSeen_ = ignoreRevision_;
    std::unordered_set<uint64_t> ids;
    for (const auto& [a, b] : ignoredPairs) {
        ids.insert(a);
        ids.insert(b);
    }
    for (size_t i = 1; i < entries_.size(); ++i) {
        ColliderEntry& e = entries_[i];
        bool ignored = e.collider && ids.count(e.id) != 0;
        if (ignored == e.ignored) continue;
        e.ignored = ignored;
        e.stamp = 0;  // the next sync moves it into or out of its group
        MarkStale(static_cast<uint32_t>(i));
    }
}

}  // namespace vx::detail
