// ServerChose: the region switch sequence, the status boxes and the default characters.
#include "ServerChose.h"

#include "ConnectMenu.h"
#include "r_MenuUIController.h"
#include "game/common/GameKeys.h"
#include "game/common/m_PrefsHandler.h"
#include "platform/engine/World.h"
#include "platform/net/Network.h"
#include "platform/ui/Gui.h"

namespace vx::game {

namespace {


}  // namespace

// The region names take no argument and forward a fixed code, such as "au" for 5, while
// "ConnectToRegion" takes the code itself. The static chooseserverondisconect is not in the table.
void ServerChose::DescribeMessages(MessageTable& t) {
    t.Add("eu", &ServerChose::eu);
    t.Add("us", &ServerChose::us);
    t.Add("asia", &ServerChose::asia);
    t.Add("jp", &ServerChose::jp);
    t.Add("au", &ServerChose::au);
    t.Add("ru", &ServerChose::ru);
    t.Add("ConnectToRegion", &ServerChose::ConnectToRegion);
    t.Add("OpenCharacterMenu", &ServerChose::OpenCharacterMenu);
    t.Add("CloseCharacterMenu", &ServerChose::CloseCharacterMenu);
}

// When the menu loads with the connection still up, goes straight to the lobby panel and closes
// the other three.
void ServerChose::Awake() {
    Network* net = Network::Find(GetWorld());
    r_MenuUIController* menu = r_MenuUIController::instance(GetWorld()).Get();
    if (!net || !net->connected() || !menu) return;
    menu->HandleMenuPan(false);
    menu->HandleCharactersPan(false);
    menu->HandleCreateServerPan(false);
    menu->HandleLobbyPan(true);
}

void ServerChose::Update() {
    Network* net = Network::Find(GetWorld());
    // Runs each frame, so lob is switched on again if something else hides it while connected.
    if (net && net->connected())
        if (GameObject* l = lob.Get()) l->SetActive(true);
    WriteDefaultCharacters();
}

// Called from Update each frame, yet it writes only where a key is missing. A fresh profile gets
// "Player1" in slot 0 and its owned key set to 1; later frames leave both alone, and a cleared
// profile is filled again.
void ServerChose::WriteDefaultCharacters() {
    World& world = GetWorld();
    const std::string names[3] = {playerTeam1, playerTeam2, playerZombie};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string_view slot = keys::profile::kCharacterSlots[i];
        const std::string owned = std::string(keys::profile::kCharOwnedPrefix[i]) + names[i];
        if (!m_PrefsHandler::HasKey(world, slot)) {
            m_PrefsHandler::SetString(world, slot, names[i]);
            m_PrefsHandler::SetInt(world, owned, 1);
        }
        // A profile that picked another character still owns the default one.
        if (!m_PrefsHandler::HasKey(world, owned)) m_PrefsHandler::SetInt(world, owned, 1);
    }
}

void ServerChose::OnGUI() {
    Network* net = Network::Find(GetWorld());
    if (!net) return;
    Gui gui(GetWorld());
    // Top right, clear of the menu's title.
    const float x = static_cast<float>(GetWorld().screen().width) - 300;
    // At a width of 1280, x is 980 and the box ends at 1270, leaving 10 pixels at the edge. The
    // second box starts 4 pixels below this one.
    gui.Box({x, 10, 290, 24}, "Connected Region (" + net->regionName() + ")");
    gui.Box({x, 38, 290, 24}, "Connection Status: (" + net->connectionStateDetailed() + ")");
}

void ServerChose::ConnectToRegion(int code) {
    // A second choice replaces a switch still under way, so two sequences never pull the
    // connection towards different regions.
    if (switch_.id != 0) StopSequence(switch_);
    switch_ = StartSequence(SwitchRegion(code));
}

// Holds off the lobby's reconnect, brings the connection down, asks for the new region, waits for
// the outcome and lets the reconnect go again.
Sequence ServerChose::SwitchRegion(int code) {
    World& world = GetWorld();
    Network& net = Network::Of(world);
    // The lobby's own reconnect would take the gap below with the old region: hold it off.
    if (ConnectMenu* lobby = ConnectMenu::instance(world).Get()) {
        lobby->HoldReconnect(kSwitchHold);
        lobby->RememberRegion(code);
    }
    // From a disconnected start a connection by settings is opened first; if it is under way or up
    // after the 0.3 seconds, the block below drops it like any other.
    if (net.connectionState() == ConnectionState::Disconnected)
        net.ConnectUsingSettings(GameVersion);
    co_await WaitRealtime(0.3f);
    if (net.connectionState() != ConnectionState::Disconnected) {
        net.Disconnect();
        co_await WaitRealtime(0.1f);
        // The region is asked for only once the old connection is really gone, however long that
        // takes beyond the 0.1 seconds.
        co_await Until([&net] { return net.connectionState() == ConnectionState::Disconnected; });
    }
    // A refusal is only logged; the sequence goes on so that the hold is still released at its
    // end.
    if (!net.ConnectToRegion(code))
        world.log().Warning("Region " + std::to_string(code) + " could not be asked for");
    // Ends on success and on failure alike, since each leaves the Connecting state.
    co_await Until([&net] { return net.connectionState() != ConnectionState::Connecting; });
    // Clearing the handle turns switching() false and tells OnDisable that nothing is left to
    // release.
    switch_ = {};
    ReleaseReconnect();
}

void ServerChose::ReleaseReconnect() {
    if (ConnectMenu* lobby = ConnectMenu::instance(GetWorld()).Get()) lobby->HoldReconnect(0);
}

void ServerChose::OnDisable() {
    // A switch cut short must not leave the reconnect held.
    if (switch_.id != 0) {
        switch_ = {};
        ReleaseReconnect();
    }
}

void ServerChose::chooseserverondisconect(World& world) {
    if (Network* net = Network::Find(world)) net->Disconnect();
}

void ServerChose::OpenCharacterMenu() {
    if (GameObject* p = CreateCharacterPanel.Get()) p->SetActive(true);
    for (auto& behind : m_HideBehindCharacters)
        if (GameObject* g = behind.Get()) g->SetActive(false);
}

void ServerChose::CloseCharacterMenu() {
    if (GameObject* p = CreateCharacterPanel.Get()) p->SetActive(false);
    for (auto& behind : m_HideBehindCharacters)
        if (GameObject* g = behind.Get()) g->SetActive(true);
}

void ServerChose::OnDisconnected(DisconnectCause) { BackToFirstPanel(); }
void ServerChose::OnConnectionFailed(DisconnectCause) { BackToFirstPanel(); }

// Shared by a lost connection and one that never came up. The lob object is hidden even when there
// is no menu.
void ServerChose::BackToFirstPanel() {
    if (r_MenuUIController* menu = r_MenuUIController::instance(GetWorld()).Get()) {
        menu->HandleMenuPan(true);
        menu->m_State = MenuState::Connect;
        menu->HandleCharactersPan(false);
        menu->HandleLobbyPan(false);
        menu->HandleCreateServerPan(false);
        menu->ClearServers();
    }
    if (GameObject* l = lob.Get()) l->SetActive(false);
}

}  // namespace vx::game
