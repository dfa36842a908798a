// PlayerHud: what the local player's health, damage and weapons tell the in-game HUD, which sits
// in a layer above them. The HUD publishes itself per World; while none is there the calls drop.
#pragma once

#include <string>

namespace vx {
class Component;
class World;
}  // namespace vx

namespace vx::game {

class IPlayerHud {
public:
    virtual ~IPlayerHud() = default;
    // The local player's health, already cut to a whole number by the caller.
    virtual void SetPlayerHealth(float current) = 0;
    // Picture "GunImage/" + name and the name itself.
    virtual void SetWeaponSelection(const std::string& weaponName) = 0;
    // Ammunition line: unlimited (knife), bulletsLeft -1 (no magazine: launcher), else both.
    virtual void SetPlayerAmmo(bool unlimited, int bulletsLeft, float clips) = 0;
    // The local player took damage: the blood overlay flashes.
    virtual void OnLocalPlayerHit() = 0;
};

// The published HUD, or null.
IPlayerHud* PlayerHudOf(World& world);
// `hud` must implement IPlayerHud; null, or a component that does not, clears the slot. A HUD
// clears it only while it is the one published, so a newer HUD is never unpublished by an older.
void PublishPlayerHud(World& world, Component* hud);
void UnpublishPlayerHud(World& world, const Component& hud);

}  // namespace vx::game
