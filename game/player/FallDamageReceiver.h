// FallDamageReceiver: what the motor calls on a hard landing; the player's health implements it.
#pragma once

namespace vx::game {

// A component on the player object that takes fall damage. Without one, landings hurt nobody.
class FallDamageReceiver {
public:
    virtual ~FallDamageReceiver() = default;
    virtual void ApplyFallDamage(float damage) = 0;
};

}  // namespace vx::game
