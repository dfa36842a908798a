// DynamicsWorld: bounds refreshed each step only for what moved.
#include "DynamicsWorld.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "BulletWorld.h"

namespace vx::detail {

namespace {

static_assert(sizeof(btScalar) == sizeof(uint32_t), "Bullet built with single precision");

bool SameBits(const btVector3& a, const btVector3& b) {
    for (int i = 0; i < 3; ++i)
        if (std::bit_cast<uint32_t>(a[i]) != std::bit_cast<uint32_t>(b[i])) return false;
    return true;
}

}  // namespace

bool SamePose(const btTransform& a, const btTransform& b) {
    return SameBits(a.getOrigin(), b.getOrigin()) && SameBits(a.getBasis()[0], b.getBasis()[0]) &&
           SameBits(a.getBasis()[1], b.getBasis()[1]) && SameBits(a.getBasis()[2], b.getBasis()[2]);
}

DynamicsWorld::DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                             btConstraintSolver* solver, btCollisionConfiguration* config,
                             BulletWorld& owner)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), owner_(owner) {}

void DynamicsWorld::Rebound(ColliderEntry& e) {
    btCollisionObject* o = e.object.get();
    updateSingleAabb(o);
    // A body's box also depends on its velocity; an absurd box switches the object off.
    e.bounded = e.mode != BodyMode::Dynamic && o->getActivationState() != DISABLE_SIMULATION;
    e.boundedAt = o->getWorldTransform();
}

void DynamicsWorld::Keep(btBroadphaseProxy* handle) {
    // Handed the box it already holds, the broadphase only counts the call and moves the proxy
    // to the head of the newest stage; that is done here without its general update. A proxy
    // in the fixed tree, or a box its leaf no longer holds, goes through the broadphase.
    auto& bp = static_cast<btDbvtBroadphase&>(*getBroadphase());
    auto* p = static_cast<btDbvtProxy*>(handle);
    if (p->stage == btDbvtBroadphase::STAGECOUNT ||
        !p->leaf->volume.Contain(btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax))) {
        const btVector3 lo = p->m_aabbMin, hi = p->m_aabbMax;
        bp.setAabb(p, lo, hi, m_dispatcher1);
        return;
    }
    ++bp.m_updates_call;
    btDbvtProxy*& from = bp.m_stageRoots[p->stage];
    if (p->links[0])
        p->links[0]->links[1] = p->links[1];
    else
        from = p->links[1];
    if (p->links[1]) p->links[1]->links[0] = p->links[0];
    btDbvtProxy*& to = bp.m_stageRoots[bp.m_stageCurrent];
    p->stage = bp.m_stageCurrent;
    p->links[0] = nullptr;
    p->links[1] = to;
    if (to) to->links[0] = p;
    to = p;
}

void DynamicsWorld::updateAabbs() {
    // The broadphase hears of every object each step, even of a box it already holds: its
    // tree of boxes left alone for two steps makes a slower pair search for the moving ones.
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        ColliderEntry* e = owner_.EntryOf(o);
        // A static piece is re-bounded by the sync whenever it moves, so its stored box
        // stands without a look at its pose.
        if (e && e->mode == BodyMode::Static && e->bounded) {
            Keep(o->getBroadphaseHandle());
            continue;
        }
        if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
        if (!e)
            updateSingleAabb(o);
        else if (e->bounded && SamePose(o->getWorldTransform(), e->boundedAt))
            Keep(o->getBroadphaseHandle());
        else
            Rebound(*e);
    }
}

void DynamicsWorld::addRigidBody(btRigidBody* body) {
    btDiscreteDynamicsWorld::addRigidBody(body);
    if (body->isKinematicObject()) kinematic_.push_back(body);
}

void DynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    if (body->isKinematicObject()) kinematic_.push_back(body);
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
    auto it = std::find(kinematic_.begin(), kinematic_.end(), body);
    if (it != kinematic_.end()) {
        *it = kinematic_.back();
        kinematic_.pop_back();
    }
    btDiscreteDynamicsWorld::removeRigidBody(body);
}

void DynamicsWorld::saveKinematicState(btScalar timeStep) {
    // Bullet walks every object of the world for this.
    for (btRigidBody* body : kinematic_)
        if (body->getActivationState() != ISLAND_SLEEPING) body->saveKinematicState(timeStep);
}

}  // namespace vx::detail
