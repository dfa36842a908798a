// DynamicsWorld: bounds refreshed each step only for what moved.
#include "DynamicsWorld.h"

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
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
        ColliderEntry* e = owner_.EntryOf(o);
        if (!e) {
            updateSingleAabb(o);
        } else if (e->bounded && SamePose(o->getWorldTransform(), e->boundedAt)) {
            // The same box again: the broadphase still hears of it, as it keeps its own books
            // of what was touched lately.
            btBroadphaseProxy* p = o->getBroadphaseHandle();
            const btVector3 lo = p->m_aabbMin, hi = p->m_aabbMax;
            getBroadphase()->setAabb(p, lo, hi, m_dispatcher1);
        } else {
            Rebound(*e);
        }
    }
}

}  // namespace vx::detail
