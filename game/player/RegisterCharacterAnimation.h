// RegisterCharacterAnimation: type names and fields of the third-person figure's animation: the
// owner's clip choice, the model's poses and the head-look.
#pragma once

namespace vx {
class ComponentRegistry;
}

namespace vx::game {

void RegisterCharacterAnimationComponents(ComponentRegistry& registry);

}  // namespace vx::game
