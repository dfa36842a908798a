// Player: marks the root of a player object, so parts further down find the player's root,
// its motor and its weapons by searching upward.
#pragma once

#include "platform/engine/Component.h"

namespace vx::game {

class Player : public Component {
public:
    // The root of the player object `part` belongs to, or null.
    static GameObject* RootOf(const GameObject& part);
};

}  // namespace vx::game
