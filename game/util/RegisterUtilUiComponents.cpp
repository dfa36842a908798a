// RegisterUtilUiComponents: the level select's eighty button fields and its level buttons.
#include "RegisterUtilUiComponents.h"

#include "LevelButton.h"
#include "LevelManagerLock.h"
#include "platform/engine/ComponentRegistry.h"

namespace vx::game {

// Binds the level-select types to their content names, with LevelManagerLock doubling as the mark
// that stops a second call.
void RegisterUtilUiComponents(ComponentRegistry& registry) {
    if (registry.Find("LevelManagerLock")) return;
    auto binder = registry.Register<LevelManagerLock>("LevelManagerLock");
// Puts the number into both the key and the member, so 7 gives Field("L7", &LevelManagerLock::L7).
#define VX_LEVEL_FIELD(n) binder.Field("L" #n, &LevelManagerLock::L##n);
    VX_LEVEL_BUTTONS(VX_LEVEL_FIELD)
#undef VX_LEVEL_FIELD
    registry.Register<LevelButton>("LevelButton")
        .Property("level", &LevelButton::level, &LevelButton::SetLevel)
        .Field("scene", &LevelButton::scene);
}

}  // namespace vx::game
