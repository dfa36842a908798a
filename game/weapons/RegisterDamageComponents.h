// RegisterDamageComponents: the names the player templates and map scenes use for health,
// the corpse and the kill feed.
#pragma once

namespace vx {
class ComponentRegistry;
}

namespace vx::game {

void RegisterDamageComponents(ComponentRegistry& registry);

}  // namespace vx::game
