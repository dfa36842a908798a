// HitBox: a hit-box collider of another player's copy; adds its bonus to the damage it is
// handed and passes it to that player's health.
#pragma once

#include "platform/engine/Component.h"

namespace vx::game {

class HitBox : public Component {
public:
    float maxDamage = 0;           // the box's bonus damage
    Ref<Component> playerDamage;   // the player's health (an IPlayerDamage)

    static void DescribeMessages(MessageTable& t);
    // Damage with the bonus; handed on when the health is there, else only reported.
    void ApplyDamage(float damage);
};

}  // namespace vx::game
