// Player: the upward search for the player's root.
#include "Player.h"

#include "platform/engine/GameObject.h"

namespace vx::game {

GameObject* Player::RootOf(const GameObject& part) {
    Player* p = part.GetComponentInParent<Player>();
    return p ? &p->gameObject() : nullptr;
}

}  // namespace vx::game
