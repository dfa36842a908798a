// RegisterHudComponents: the content names of the in-game interface components.
#pragma once

namespace vx {

class ComponentRegistry;

void RegisterHudComponents(ComponentRegistry& registry);

}  // namespace vx
