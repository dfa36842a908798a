// RegisterUtilUiComponents: the content names of the level-select screen.
#pragma once

namespace vx {

class ComponentRegistry;

void RegisterUtilUiComponents(ComponentRegistry& registry);

}  // namespace vx
