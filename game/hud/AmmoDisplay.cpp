// AmmoDisplay: follows the manager's selected weapon and hands its line to the HUD.
#include "AmmoDisplay.h"

#include "game/player/PlayerHud.h"
#include "game/weapons/WeaponManager.h"
#include "game/weapons/WeaponScript.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace vx::game {

void AmmoDisplay::Awake() {
    // The local player's display is the one the offline bots read.
    GetWorld().Instance<AmmoDisplay>() = Ref(this);
}

void AmmoDisplay::OnDestroy() {
    auto& instance = GetWorld().Instance<AmmoDisplay>();
    if (instance.Get() == this) instance.Reset();
}

void AmmoDisplay::Update() {
    auto* manager = GetComponent<WeaponManager>();
    weaponscript = manager ? manager->SelectedWeapon : Ref<WeaponScript>();
    WeaponScript* w = weaponscript.Get();
    if (!w) return;
    switch (w->GunType) {
        case gunType::MACHINE_GUN:
            bulletsLeft = w->machineGun.bulletsLeft;
            clips = static_cast<float>(w->machineGun.clips);
            break;
        case gunType::SHOTGUN:
            bulletsLeft = w->ShotGun.bulletsLeft;
            clips = static_cast<float>(w->ShotGun.clips);
            break;
        case gunType::GRENADE_LAUNCHER:
            clips = static_cast<float>(w->grenadeLauncher.ammoCount);
            break;
        case gunType::KNIFE:
            break;  // clips keeps the last firearm's value
    }
    // The weapon itself does not tell the HUD its name: the display does when the choice moves.
    if (!named_ || w->weaponName != shownName_)
        if (IPlayerHud* hud = PlayerHudOf(GetWorld())) {
            hud->SetWeaponSelection(w->weaponName);
            shownName_ = w->weaponName;
            named_ = true;
        }
}

AmmoDisplay::Line AmmoDisplay::Current() const {
    const WeaponScript* w = weaponscript.Get();
    if (!w) return {false, bulletsLeft, clips};
    switch (w->GunType) {
        case gunType::KNIFE: return {true, 0, clips};
        case gunType::GRENADE_LAUNCHER: return {false, -1, clips};
        default: return {false, bulletsLeft, clips};
    }
}

void AmmoDisplay::OnGUI() {
    if (!weaponscript.Get()) return;
    IPlayerHud* hud = PlayerHudOf(GetWorld());
    if (!hud) return;
    Line line = Current();
    hud->SetPlayerAmmo(line.unlimited, line.bulletsLeft, line.clips);
}

}  // namespace vx::game
