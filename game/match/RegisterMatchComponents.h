// RegisterMatchComponents: lets content name the match controller.
#pragma once

namespace vx {
class ComponentRegistry;
}

namespace vx::game {
void RegisterMatchComponents(ComponentRegistry& registry);
}
