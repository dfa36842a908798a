// RandomChild: one random activation among a root's children.
#include "RandomChild.h"

#include "platform/engine/World.h"

namespace vx::game {

void RandomChild::ActivateOne(World& world, Transform& root) {
    int count = root.childCount();
    if (count == 0) return;
    int index = world.random().Range(0, count - 1);  // Range(0, 0) gives 0
    root.GetChild(index).gameObject().SetActive(true);
}

}  // namespace vx::game
