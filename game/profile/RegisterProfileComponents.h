// RegisterProfileComponents: the content names of the profile components.
#pragma once

namespace vx {
class ComponentRegistry;
}

namespace vx::game {

void RegisterProfileComponents(ComponentRegistry& registry);

}  // namespace vx::game
