// EnableRandomChildGD: roots in order, one random child each.
#include "EnableRandomChildGD.h"

#include "RandomChild.h"
#include "platform/engine/Transform.h"

namespace vx::game {

void EnableRandomChildGD::Awake() {
    if (rootTransforms.empty()) rootTransforms.emplace_back(&transform());
    for (auto& root : rootTransforms)
        if (Transform* t = root.Get()) RandomChild::ActivateOne(GetWorld(), *t);
}

}  // namespace vx::game
