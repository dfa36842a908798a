// DynamicsWorld: Bullet's dynamics world, with the per-step refresh of bounds passing over
// objects that have not moved since they were last bounded, and kinematic velocities saved
// for the kinematic bodies alone.
#pragma once

#include <vector>

#include <btBulletDynamicsCommon.h>

namespace vx::detail {

class BulletWorld;
struct ColliderEntry;

class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                  btConstraintSolver* solver, btCollisionConfiguration* config,
                  BulletWorld& owner);

    // Bounds the entry's object where it now stands and remembers that pose.
    void Rebound(ColliderEntry& e);
    void updateAabbs() override;
    // Tells the broadphase that the proxy's box stands, as setAabb with that box would.
    void Keep(btBroadphaseProxy* proxy);
    void saveKinematicState(btScalar timeStep) override;
    // Both ways in keep the list of kinematic bodies.
    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;

private:
    BulletWorld& owner_;
    std::vector<btRigidBody*> kinematic_;  // in the world, in no particular order
};

}  // namespace vx::detail
