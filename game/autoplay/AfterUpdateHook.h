// AfterUpdateHook: runs a simulated player's looks after the frame's update.
#pragma once

#include "platform/engine/World.h"
#include "platform/engine/WorldSubsystem.h"

namespace vx::game {

// By then the frame's own queries have brought the physics world up to date, while a ray from
// the input phase, the first query of its frame, brings every collider up to date once more.
// T is found through T::Find(world) and called as AfterUpdate(); one hook per T and World.
template <class T>
class AfterUpdateHook final : public WorldSubsystem {
public:
    explicit AfterUpdateHook(World& world) : world_(world) {}
    static void Install(World& world) {
        if (!world.GetSubsystem<AfterUpdateHook>()) world.AddSubsystem<AfterUpdateHook>(world);
    }
    void OnUpdate(float) override {
        if (T* t = T::Find(world_)) t->AfterUpdate();
    }

private:
    World& world_;
};

}  // namespace vx::game
