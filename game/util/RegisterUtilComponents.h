// RegisterUtilComponents: the content names of the sound player and scene utility behaviours.
#pragma once

namespace vx {
class ComponentRegistry;
}

void RegisterUtilComponents(vx::ComponentRegistry& registry);
