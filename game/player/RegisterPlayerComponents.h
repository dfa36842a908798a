// RegisterPlayerComponents: type names and configuration fields of game/player's components.
#pragma once

namespace vx {
class ComponentRegistry;
}

namespace vx::game {

void RegisterPlayerComponents(ComponentRegistry& registry);

}  // namespace vx::game
