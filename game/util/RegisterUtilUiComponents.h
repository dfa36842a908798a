// RegisterUtilUiComponents: the content names of the level-select screen.
#pragma once

namespace vx {
class ComponentRegistry;
}

namespace vx::game {

void RegisterUtilUiComponents(ComponentRegistry& registry);

}  // namespace vx::game
