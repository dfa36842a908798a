// DynamicsWorld: Bullet's dynamics world, with the per-step refresh of bounds passing over
// static and kinematic objects that have not moved since they were last bounded.
#pragma once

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

private:
    BulletWorld& owner_;
};

}  // namespace vx::detail
