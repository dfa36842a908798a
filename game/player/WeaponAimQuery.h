// WeaponAimQuery: what the look asks of the weapon manager: is the selected weapon aimed?
#pragma once

namespace vx::game {

// Implemented by the weapon manager under the player's root; absent, the look never slows.
class WeaponAimQuery {
public:
    virtual ~WeaponAimQuery() = default;
    // False too when no weapon is selected.
    virtual bool IsSelectedWeaponAimed() const = 0;
};

}  // namespace vx::game
