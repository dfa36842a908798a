// RandomChild: the child choice that EnableRandomChild and EnableRandomChildGD share.
#pragma once

namespace vx {
class Transform;
class World;
}  // namespace vx

namespace vx::game {

class RandomChild {
public:
    // Activates one child of `root`, picked uniformly from 0 up to but excluding childCount - 1,
    // so with several children the last one never comes up; a single child is always picked.
    // A root without children is left alone.
    static void ActivateOne(vx::World& world, vx::Transform& root);
};

}  // namespace vx::game
