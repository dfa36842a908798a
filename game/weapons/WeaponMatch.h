// WeaponMatch: what the weapons ask of the match controller and of a player's health. Both are
// components found on the scene (the match) or under a player's root (the health); absent, the
// weapons take the safe answer named on each call.
#pragma once

#include <string>

namespace vx {
class GameObject;
class Component;
}

namespace vx::game {

// The match controller as the weapons see it.
class IWeaponMatch {
public:
    virtual ~IWeaponMatch() = default;
    // The room's allowed-weapons string; absent, nothing but weapon 1 is allowed.
    virtual std::string AllowedWeapons() const = 0;
    virtual std::string GameMode() const = 0;
    // Set when the room's allowed weapons have just changed.
    virtual bool IsChangeWeaponAutomatically() const = 0;
    virtual void ClearChangeWeaponAutomatically() = 0;
    // The local player's object, or null.
    virtual GameObject* LocalPlayer() const = 0;
    // The team name of a player object ("Team_1" ...), "" when it is none.
    virtual std::string PlayerTeam(const GameObject& playerRoot) const = 0;
    // GunGame: the code the local player holds now, and the flag its controller waits on.
    virtual std::string GunGameCurrentCode() const { return ""; }
    virtual void ClearGunGameChanging() {}
    virtual void SetPlayerWeaponManager(Component* manager) {}
};

// A player's health (`PlayerDamage`): hit boxes and bot bullets hand it their damage.
class IPlayerDamage {
public:
    virtual ~IPlayerDamage() = default;
    virtual void TotalDamage(float damage) = 0;
    virtual void ICEDoDamage(float damage) = 0;
};

}  // namespace vx::game
