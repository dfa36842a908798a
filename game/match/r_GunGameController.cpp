// r_GunGameController: the kill index from the local player's "Kills", the step after each kill
// and the set-up of the round's limit and first weapon.
#include "r_GunGameController.h"

#include "RoomMultiplayerMenu.h"
#include "game/common/GameKeys.h"
#include "game/common/GameVocabulary.h"
#include "game/util/Audio.h"
#include "game/weapons/WeaponManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/net/Network.h"

namespace vx::game {

namespace {

bool HoldsWeaponCode(const std::string& s) {
    for (int i = 0; i < vocabulary::kWeaponCount; ++i)
        if (s.find(vocabulary::WeaponCodeForSlot(i)) != std::string::npos) return true;
    return false;
}

}  // namespace

r_GunGameController* r_GunGameController::instance(World& world) {
    return world.Instance<r_GunGameController>().Get();
}

void r_GunGameController::Awake() {
    auto& slot = GetWorld().Instance<r_GunGameController>();
    if (r_GunGameController* old = slot.Get(); old && old != this) GetWorld().Destroy(*old);
    slot = Ref<r_GunGameController>(this);
}

void r_GunGameController::OnDestroy() {
    auto& slot = GetWorld().Instance<r_GunGameController>();
    if (slot.Get() == this) slot.Reset();
}

bool r_GunGameController::HasKey() const {
    Network* net = Network::Find(GetWorld());
    const net::PropertyTable* mine = net ? net->playerProperties(net->localActor()) : nullptr;
    return mine && net::FindProperty(*mine, std::string(keys::player::Kills));
}

int r_GunGameController::GetCurrentKillIndex() const {
    Network* net = Network::Find(GetWorld());
    if (!net || !net->inRoom()) return 0;
    // A negative count would index before the list: it counts as no kills.
    const int kills = net->LocalPlayerProperty<int>(std::string(keys::player::Kills)).value_or(0);
    return kills > 0 ? kills : 0;
}

bool r_GunGameController::IsLastGun() const {
    return static_cast<int>(m_Guns.size()) == GetCurrentKillIndex() + 1;
}

bool r_GunGameController::IsMaxArray() const {
    return GetCurrentKillIndex() > static_cast<int>(m_Guns.size()) - 1;
}

std::string r_GunGameController::GetCurrentGunFromArray() const {
    if (m_Guns.empty()) return "";
    if (IsLastGun() || IsMaxArray()) return m_Guns.back();
    return m_Guns[static_cast<size_t>(GetCurrentKillIndex())];
}

std::string r_GunGameController::HandOutCurrentGun() {
    handedOut_ = GetCurrentKillIndex();
    return GetCurrentGunFromArray();
}

void r_GunGameController::SetUpGunGame() {
    World& world = GetWorld();
    RoomMultiplayerMenu* menu = Menu();
    const std::string first = GetCurrentGunFromArray();
    if (HoldsWeaponCode(first)) RoomMultiplayerMenu::Statics(world).AllowedWeapons = first;
    const int length = static_cast<int>(m_Guns.size());
    if (menu) menu->RoundKills = length - 1;
    world.log().Infof("Round Killed [GunGame] : {}", length - 1);
    world.log().Infof("Round Kills For GunGame [{}] Guns Count [{}]", length - 1, length);
    // A list of one or none gives no kill to win by; the room's default limit stands in.
    if (length < 2)
        world.log().Warningf("GunGame lists {} weapon(s); the round plays to {} kills", length,
                             menu ? menu->KillLimit() : 0);
}

void r_GunGameController::ChangeGun() {
    if (m_Changing) return;
    m_Changing = true;
    StartSequence(ChangeSequence());
}

Sequence r_GunGameController::ChangeSequence() {
    World& world = GetWorld();
    co_await Wait(m_DelaySwitching);
    if (!WeaponManagerOf(Menu())) {
        m_Changing = false;  // the character is gone; the next one starts at the kill index
        co_return;
    }
    if (IsLastGun()) {
        world.log().Info("Is Last Gun");
        m_Changing = false;
    } else if (IsMaxArray()) {
        world.log().Info("Is Max Array");
        m_Changing = false;
    } else if (GetCurrentKillIndex() == handedOut_) {
        // The kill has not come back from the service yet; Update steps when it does.
        m_Changing = false;
    } else {
        LeapGun();
    }
}

void r_GunGameController::LeapGun() {
    World& world = GetWorld();
    RoomMultiplayerMenu* menu = Menu();
    auto* manager = dynamic_cast<WeaponManager*>(WeaponManagerOf(menu));
    if (!manager) {
        world.log().Error(
            "[ERROR] couldnt find the player weapon manager, maybe it's been destoryed!");
        m_Changing = false;
        return;
    }
    manager->ChangeWepGunGame(HandOutCurrentGun());
    // The manager clears the flag through the match controller; without one it is cleared here.
    m_Changing = false;
    if (m_Clip)
        if (Audio* audio = Audio::instance(world))
            if (GameObject* player = menu->Player.Get())
                audio->PlaySound(m_Clip, 1.0f, player->transform().position());
    if (GameObject* notice = UpgradeUp.Get()) notice->SetActive(true);
}

void r_GunGameController::WeaponChanged() {
    m_Changing = false;
}

bool r_GunGameController::HasStepLeft() const {
    return !m_Guns.empty() && !IsLastGun() && !IsMaxArray();
}

void r_GunGameController::Update() {
    // A kill counted after its step had already looked (or two kills in one wait, the second
    // arriving late) still moves the player on.
    RoomMultiplayerMenu* menu = Menu();
    if (m_Changing || !menu || menu->gameMode != "GunGame" || !WeaponManagerOf(menu)) return;
    if (GetCurrentKillIndex() > handedOut_ && HasStepLeft()) ChangeGun();
}

RoomMultiplayerMenu* r_GunGameController::Menu() const {
    return GetWorld().Instance<RoomMultiplayerMenu>().Get();
}

Component* r_GunGameController::WeaponManagerOf(RoomMultiplayerMenu* menu) const {
    return menu ? menu->playerWeaponManager.Get() : nullptr;
}

}  // namespace vx::game
