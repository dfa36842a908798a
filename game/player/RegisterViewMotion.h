// RegisterViewMotion: the names of the first-person view's motion and extras.
#pragma once

namespace vx {
class ComponentRegistry;
}

namespace vx::game {

void RegisterViewMotionComponents(ComponentRegistry& registry);

}  // namespace vx::game
