// RoomMultiplayerMenuWeapons: the match controller as the local player's weapons see it: the
// room's allowed list and the team of the player a hit lands on.
#include "RoomMultiplayerMenu.h"

#include "game/common/GameKeys.h"
#include "game/player/RemoteCopy.h"
#include "r_GunGameController.h"
#include "platform/engine/GameObject.h"
#include "platform/net/Network.h"
#include "platform/net/NetworkView.h"

namespace vx::game {

std::string RoomMultiplayerMenu::AllowedWeapons() const {
    return Statics(GetWorld()).AllowedWeapons;
}

std::string RoomMultiplayerMenu::PlayerTeam(const GameObject& playerRoot) const {
    // A player object belongs to its owner; the owner's "TeamName" says the team.
    auto* view = playerRoot.GetComponent<NetworkView>();
    Network* net = Network::Find(GetWorld());
    if (!view || !net || view->isSceneView()) return "";
    NetworkPlayer owner = net->PlayerById(view->ownerId());
    if (owner.ID == 0) return "";
    auto team = owner.customProperties.Get<std::string>(std::string(keys::player::TeamName));
    return team.value_or("");
}

std::string RoomMultiplayerMenu::GunGameCurrentCode() const {
    r_GunGameController* gunGame = r_GunGameController::instance(GetWorld());
    return gunGame ? gunGame->HandOutCurrentGun() : "";
}

void RoomMultiplayerMenu::ClearGunGameChanging() {
    if (r_GunGameController* gunGame = r_GunGameController::instance(GetWorld()))
        gunGame->WeaponChanged();
}

void RoomMultiplayerMenu::SetPlayerWeaponManager(Component* manager) {
    // Every character's manager reports as it wakes; a copy's is about to go and hands out
    // nothing, so only the local player's is kept.
    if (!manager) return;
    auto* view = manager->transform().root().gameObject().GetComponent<NetworkView>();
    if (IsRemoteCopy(Ref<NetworkView>(view))) return;
    playerWeaponManager = Ref<Component>(manager);
}

void RoomMultiplayerMenu::OnLocalKill() {
    if (gameMode != "GunGame") return;
    if (r_GunGameController* gunGame = r_GunGameController::instance(GetWorld()))
        gunGame->ChangeGun();
}

}  // namespace vx::game
