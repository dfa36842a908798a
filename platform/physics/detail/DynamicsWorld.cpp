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

// Bit for bit, as the box Bullet would compute from it is then bit for bit the one it holds.
bool SamePose(const btTransform& a, const btTransform& b) {
    return SameBits(a.getOrigin(), b.getOrigin()) && SameBits(a.getBasis()[0], b.getBasis()[0]) &&
           SameBits(a.getBasis()[1], b.getBasis()[1]) && SameBits(a.getBasis()[2], b.getBasis()[2]);
}

}  // namespace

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

void DynamicsWorld::updateAabbs() {
    // The broadphase hears of every object each step, even of a box it already holds: its
    // tree of boxes left alone for two steps makes a slower pair search for the moving ones.
    auto keep = [this](btBroadphaseProxy* p) {
        const btVector3 lo = p->m_aabbMin, hi = p->m_aabbMax;
        getBroadphase()->setAabb(p, lo, hi, m_dispatcher1);
    };
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        ColliderEntry* e = owner_.EntryOf(o);
        // A static piece is re-bounded by the sync whenever it moves, so its stored box
        // stands without a look at its pose.
        if (e && e->mode == BodyMode::Static && e->bounded) {
            keep(o->getBroadphaseHandle());
            continue;
        }
        if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
        if (!e)
            updateSingleAabb(o);
        else if (e->bounded && SamePose(o->getWorldTransform(), e->boundedAt))
            keep(o->getBroadphaseHandle());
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
