// RegisterUtilUiComponents: the eighty button fields of the level select.
#include "RegisterUtilUiComponents.h"

#include "LevelManagerLock.h"
#include "platform/engine/ComponentRegistry.h"

namespace vx::game {

void RegisterUtilUiComponents(ComponentRegistry& registry) {
    if (registry.Find("LevelManagerLock")) return;
    auto binder = registry.Register<LevelManagerLock>("LevelManagerLock");
#define VX_LEVEL_FIELD(n) binder.Field("L" #n, &LevelManagerLock::L##n);
    VX_LEVEL_BUTTONS(VX_LEVEL_FIELD)
#undef VX_LEVEL_FIELD
}

}  // namespace vx::game
