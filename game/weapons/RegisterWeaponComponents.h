// RegisterWeaponComponents: the names weapon and hit templates use.
#pragma once

namespace vx {
class ComponentRegistry;
}

namespace vx::game {
void RegisterWeaponComponents(ComponentRegistry& registry);
}
