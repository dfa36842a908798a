// RegisterLobbyComponents: the content names of the lobby components.
#pragma once

namespace vx {
class ComponentRegistry;
}

namespace vx::game {

void RegisterLobbyComponents(ComponentRegistry& registry);

}  // namespace vx::game
