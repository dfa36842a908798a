// RegisterHudComponents: the content names of the in-game interface components.
#pragma once

namespace vx {
class ComponentRegistry;
}

namespace vx::game {

void RegisterHudComponents(ComponentRegistry& registry);

}  // namespace vx::game
