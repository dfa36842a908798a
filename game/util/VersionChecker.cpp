// VersionChecker: publication on creation.
#include "VersionChecker.h"

#include "platform/engine/World.h"

namespace vx::game {

// Keeps one VersionChecker reference per World: Awake stores it, replacing an earlier one, and
// instance reads it back.
VersionChecker* VersionChecker::instance(vx::World& world) {
    return world.Instance<VersionChecker>().Get();
}

void VersionChecker::Awake() {
    GetWorld().Instance<VersionChecker>() = vx::Ref<VersionChecker>(this);
}

}  // namespace vx::game
