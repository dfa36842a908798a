// DamageHud: what a player's health and its corpse tell the in-game HUD, which implements it
// (a layer above). Absent, the steps are skipped.
#pragma once

namespace vx::game {

class IDamageHud {
public:
    virtual ~IDamageHud() = default;
    // The health text, as a whole number.
    virtual void SetPlayerHealth(int health) = 0;
    // The local player was hurt: the blood overlay.
    virtual void OnHit() {}
    // The local player died or changed team: a menu left open closes.
    virtual void CheckIfMenuOpenOnRestartOrDie() {}
};

}  // namespace vx::game
