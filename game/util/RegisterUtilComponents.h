// RegisterUtilComponents: the content names of the sound player and scene utility behaviours.
#pragma once

namespace vx {
class ComponentRegistry;
}

namespace vx::game {

void RegisterUtilComponents(vx::ComponentRegistry& registry);

}  // namespace vx::game
