// RegisterLobbyComponents: the content names of the lobby components.
#pragma once

namespace vx {

class ComponentRegistry;

void RegisterLobbyComponents(ComponentRegistry& registry);

}  // namespace vx
