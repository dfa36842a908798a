// RegisterProfileComponents: the content names of the profile components.
#pragma once

namespace vx {

class ComponentRegistry;

void RegisterProfileComponents(ComponentRegistry& registry);

}  // namespace vx
