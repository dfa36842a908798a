// ConnectMenu: connection, level rule, room creation and joining, the map load and the fade.
#include "ConnectMenu.h"

#include <algorithm>
#include <cmath>

#include "LobbyText.h"
#include "r_MenuServerListItem.h"
#include "r_MenuUIController.h"
#include "game/common/GameKeys.h"
#include "game/common/GameVocabulary.h"
#include "game/common/NetworkNames.h"
#include "game/common/m_PrefsHandler.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/net/Network.h"
#include "platform/ui/Gui.h"

namespace vx::game {

namespace {



}  // namespace

Ref<ConnectMenu>& ConnectMenu::instance(World& world) { return world.Instance<ConnectMenu>(); }

void ConnectMenu::DescribeMessages(MessageTable& t) {
    t.Add("Create", &ConnectMenu::CreateFromMenu);
    t.Add("PlayOffline", &ConnectMenu::PlayOfflineFrom);
}

void ConnectMenu::Awake() {
    World& world = GetWorld();
    Ref<ConnectMenu>& slot = instance(world);
    if (slot && slot.Get() != this) world.Destroy(*slot.Get());
    slot = Ref<ConnectMenu>(this);
}

void ConnectMenu::OnDestroy() {
    Ref<ConnectMenu>& slot = instance(GetWorld());
    if (slot.Get() == this) slot = {};
}

double ConnectMenu::Now() const { return GetWorld().time().unscaledTime; }

void ConnectMenu::Start() {
    World& world = GetWorld();
    if (DeletePrefs) m_PrefsHandler::DeleteAll(world);
    m_PrefsHandler::SetInt(world, keys::profile::GamePlays,
                           m_PrefsHandler::GetInt(world, keys::profile::GamePlays) + 1);
    if (Network* net = Network::Find(world)) {
        net->SetMessageQueueRunning(true);
        // Back from an offline mission into the online lobby: the service again.
        if (!offlineLobby && net->offlineMode()) net->SetOfflineMode(false);
        // Back from a match the client is still connected: no connect event comes, so take
        // the lobby up from here.
        if (net->connected() && !net->offlineMode()) {
            if (net->insideLobby())
                StartSequence(ShowLobbyLater());
            else
                BackToLobby();
        }
    }
    world.input().SetCursorLocked(false);
    world.input().cursorVisible = true;
    GetRooms();
    StartSequence(RefreshRooms());
}

// ------------------------------------------------------------------ connection

void ConnectMenu::Update() {
    Reconnect();
    ApplyLevelRule();
}

void ConnectMenu::HoldReconnect(double seconds) { holdUntil_ = seconds > 0 ? Now() + seconds : 0; }

void ConnectMenu::Reconnect() {
    Network* net = Network::Find(GetWorld());
    if (!net || offlineLobby || net->offlineMode() || Now() < holdUntil_) return;
    if (net->connectionState() != ConnectionState::Disconnected || Now() < nextConnectAt_) return;
    // A region chosen on the region screen is kept by every later reconnect.
    bool asked = chosenRegion_ >= 0 ? net->ConnectToRegion(chosenRegion_)
                                    : net->ConnectUsingSettings(gameVersion);
    if (!asked) {
        ScheduleRetry("the client could not start connecting");
        return;
    }
    SetStatus(failedConnects_ == 0 ? "Connecting..." : "Connecting again...");
}

void ConnectMenu::ScheduleRetry(const std::string& why) {
    ++failedConnects_;
    // Doubling with a random spread, so clients that lost one service do not return together.
    double delay = std::min(kRetryMax, kRetryFirst * std::pow(2.0, failedConnects_ - 1));
    delay *= 0.75 + 0.5 * static_cast<double>(GetWorld().random().Value());
    nextConnectAt_ = Now() + delay;
    char seconds[16];
    std::snprintf(seconds, sizeof seconds, "%.0f", std::ceil(delay));
    SetStatus("No connection (" + why + "); trying again in " + seconds + " s");
}

void ConnectMenu::SetStatus(const std::string& text) {
    if (text == status_) return;
    status_ = text;
    GetWorld().log().Info("Lobby: " + text);
    if (r_MenuUIController* menu = r_MenuUIController::instance(GetWorld()).Get()) menu->ShowMessage(text);
    if (Text* t = statusText.Get()) t->text = text;
}

void ConnectMenu::OnConnectedToMaster() {
    World& world = GetWorld();
    Network& net = Network::Of(world);
    world.log().Info("Connected to the room service");
    failedConnects_ = 0;
    nextConnectAt_ = 0;
    connectingToRoom = false;
    // Offline there is no service and no lobby: the one room is made by a mission button.
    if (net.offlineMode()) {
        SetStatus("Offline: pick a map or a level");
        return;
    }
    if (net.inRoom()) net.LeaveRoom();
    net.JoinLobby();
    SetStatus("Connected (" + net.regionName() + ")");
}

void ConnectMenu::OnJoinedLobby() {
    GetWorld().log().Info("Joined master server");
    StartSequence(ShowLobbyLater());
}

Sequence ConnectMenu::ShowLobbyLater() {
    co_await Wait(ChangeToLobbyTime);
    if (r_MenuUIController* menu = r_MenuUIController::instance(GetWorld()).Get()) menu->m_State = MenuState::Lobby;
}

void ConnectMenu::OnConnectionFailed(DisconnectCause cause) {
    ScheduleRetry(DisconnectCauseName(cause));
}

void ConnectMenu::OnDisconnected(DisconnectCause cause) {
    GetWorld().log().Info(std::string("Disconnected from the room service: ") +
                          DisconnectCauseName(cause));
    connectingToRoom = false;
    // Leaving on purpose (another region, the shop, offline) reconnects at once; a lost link
    // waits like a failed connect.
    if (cause == DisconnectCause::ClosedByClient)
        SetStatus("Disconnected");
    else
        ScheduleRetry(std::string("connection lost: ") + DisconnectCauseName(cause));
}

// ------------------------------------------------------------------ level rule

int ConnectMenu::maxLevel() const { return Level.empty() ? 1 : Level.back().Level_Level; }

void ConnectMenu::ApplyLevelRule() {
    World& world = GetWorld();
    if (Level.empty()) {  // no table: the stored level stands as it is
        MyLevel = m_PrefsHandler::GetInt(world, keys::profile::Level, 1);
        return;
    }
    if (MyLevel == maxLevel()) m_PrefsHandler::SetInt(world, keys::profile::Level, maxLevel());
    MyLevel = m_PrefsHandler::GetInt(world, keys::profile::Level, 1);
    const int kills = m_PrefsHandler::GetInt(world, keys::profile::Kills);
    const int n = static_cast<int>(Level.size());
    int start = std::clamp(MyLevel == maxLevel() ? MyLevel : maxLevel() - 1, 0, n);
    // Kills reach the profile during matches, so the lobby sees them after the fact: a count
    // past a requirement earns its level as one that landed on it exactly.
    for (int i = start; i < n; ++i) {
        const Levels& l = Level[static_cast<std::size_t>(i)];
        if (kills >= l.Level_Kills_Required && l.Level_Level > MyLevel) {
            MyLevel = l.Level_Level;
            m_PrefsHandler::SetInt(world, keys::profile::Level, MyLevel);
        }
    }
}

// ------------------------------------------------------------------ rooms

void ConnectMenu::Fail(const std::string& text) {
    failure_ = text;
    SetStatus(text);
}

bool ConnectMenu::CleanNickname(const std::string& playerName) {
    failure_.clear();
    auto name = lobby_text::Clean(playerName, lobby_text::kMaxPlayerName, "name");
    if (!name.ok) {
        Fail(name.message);
        return false;
    }
    if (!name.message.empty()) SetStatus(name.message);
    Network::Of(GetWorld()).SetNickname(network_names::Nickname(GetWorld(), name.text, MyLevel));
    return true;
}

void ConnectMenu::SetPlainNickname(const std::string& name) {
    auto clean = lobby_text::Clean(name, lobby_text::kMaxPlayerName, "name");
    if (Network* net = Network::Find(GetWorld()); net && clean.ok) net->SetNickname(clean.text);
}

bool ConnectMenu::Create() {
    r_MenuUIController* menu = r_MenuUIController::instance(GetWorld()).Get();
    if (!menu) return false;
    return CreateRoom(menu->GetPlayerName(), menu->GetRoomName(), menu->ChosenRoom());
}

bool ConnectMenu::CreateRoom(const std::string& playerName, const std::string& roomName,
                             const RoomSettings& settings) {
    World& world = GetWorld();
    if (!CleanNickname(playerName)) return false;
    auto room = lobby_text::Clean(roomName, lobby_text::kMaxRoomName, "room name");
    if (!room.ok) {
        Fail(room.message);
        return false;
    }
    // A room naming a map nobody has would leave every joiner faded out on a dead load.
    if (!IsPlayableMap(world, settings.map)) {
        Fail("There is no map \"" + settings.map + "\"; the room was not created.");
        return false;
    }
    if (!vocabulary::ModeFromString(settings.mode)) {
        Fail("There is no game mode \"" + settings.mode + "\"; the room was not created.");
        return false;
    }
    if (auto why = lobby_text::PasswordProblem(settings.password); !why.empty()) {
        Fail(why);
        return false;
    }
    Network& net = Network::Of(world);
    lastRoomName_ = room.text;
    if (!net.connected() || !net.CreateRoom(OnlineRoomName(room.text, settings.mode),
                                            OnlineRoomOptions(settings))) {
        Fail("Not connected to the room service; the room was not created.");
        return false;
    }
    // A name that had to be cleaned says so beside the progress.
    SetStatus((room.message.empty() ? std::string() : room.message + " ") + "Creating room \"" +
              OnlineRoomName(room.text, settings.mode) + "\"...");
    return true;
}

bool ConnectMenu::JoinRoom(const std::string& playerName, const std::string& roomName,
                           const std::string& password) {
    if (!CleanNickname(playerName)) return false;
    if (auto why = lobby_text::PasswordProblem(password); !why.empty()) {
        Fail(why);
        return false;
    }
    Network& net = Network::Of(GetWorld());
    // A room is named by what the service listed; the name goes back as it came.
    if (!net.connected() || !(net.JoinRoom(roomName, password) || net.RejoinRoom(roomName))) {
        Fail("Not connected to the room service; cannot join \"" + roomName + "\".");
        return false;
    }
    SetStatus("Joining \"" + roomName + "\"...");
    return true;
}

bool ConnectMenu::PlayOffline(std::string map) {
    World& world = GetWorld();
    failure_.clear();
    if (!IsPlayableMap(world, map)) {
        Fail("There is no map \"" + map + "\".");
        return false;
    }
    Network& net = Network::Of(world);
    std::string name = m_PrefsHandler::GetString(world, keys::profile::PlayerName);
    auto clean = lobby_text::Clean(name, lobby_text::kMaxPlayerName, "name");
    net.SetNickname(network_names::Nickname(world, clean.ok ? clean.text : "Player", MyLevel));
    net.SetOfflineMode(true);
    RoomSettings settings;
    settings.map = map;
    lastRoomName_ = network_names::OfflineRoomName(world.random());
    net.CreateRoom(lastRoomName_, OfflineRoomOptions(settings));
    SetStatus("Starting " + map + "...");
    return true;
}

void ConnectMenu::OnJoinedRoom() {
    World& world = GetWorld();
    Network& net = Network::Of(world);
    world.log().Info("Joined room: " + (r_MenuUIController::instance(world).Get() ? r_MenuUIController::instance(world).Get()->GetRoomName() : lastRoomName_));
    auto room = net.room();
    // Online rooms name their map "MapName", offline ones "Map".
    std::string map = room ? StringProperty(room->customProperties, keys::room::MapName) : std::string();
    if (map.empty() && room) map = StringProperty(room->customProperties, keys::room::Map);
    if (!IsPlayableMap(world, map)) {
        // Nothing to load: back to the lobby at once instead of a fade that never ends.
        net.LeaveRoom();
        Fail("The room's map \"" + map + "\" is not on this computer; you are back in the lobby.");
        return;
    }
    SetStatus("Loading " + map + "...");
    // Held now, not when the sequence first runs: the room's buffered objects and calls come
    // right behind the join and would otherwise be built into the menu scene and lost.
    net.SetMessageQueueRunning(false);
    StartSequence(LoadMap(map));
}

Sequence ConnectMenu::LoadMap(std::string map) {
    World& world = GetWorld();
    connectingToRoom = true;
    Network::Of(world).SetMessageQueueRunning(false);  // the map's controller starts it again
    co_await Wait(1.0f);
    // The switch happens at this frame's end and ends this component with its scene; one
    // that is still here two frames later found the map's file broken.
    if (world.sceneManager().LoadScene(map)) {
        co_await NextFrame();
        co_await NextFrame();
    }
    Network::Of(world).SetMessageQueueRunning(true);
    Network::Of(world).LeaveRoom();
    Fail("The map \"" + map + "\" could not be loaded; you are back in the lobby.");
}

void ConnectMenu::OnLeftRoom() {
    connectingToRoom = false;
    fadeValue = 0;
    BackToLobby();
}

void ConnectMenu::BackToLobby() {
    // A refused or left room takes the client out of the lobby's list: ask for it again.
    Network* net = Network::Find(GetWorld());
    if (net && net->connected() && !net->inRoom() && !net->insideLobby()) net->JoinLobby();
}

void ConnectMenu::OnJoinRoomFailed(const NetworkFailure& failure) {
    GetWorld().log().Info("Failed on connecting to room");
    connectingToRoom = false;
    Fail("Could not join the room: " + failure.message + ".");
    BackToLobby();
}

void ConnectMenu::OnCreateRoomFailed(const NetworkFailure& failure) {
    GetWorld().log().Info("Failed on creating room");
    connectingToRoom = false;
    Fail("Could not create the room: " + failure.message + ".");
    BackToLobby();
}

void ConnectMenu::OnPlayerConnected(const NetworkPlayer&) {
    GetWorld().log().Info("Player connected");
}

// ------------------------------------------------------------------ room list and panels

void ConnectMenu::GetRooms() {
    Network* net = Network::Find(GetWorld());
    r_MenuUIController* menu = r_MenuUIController::instance(GetWorld()).Get();
    if (!net || !menu || !net->connected()) return;
    for (const RoomInfo& room : net->GetRoomList())
        if (room.playerCount > 0) menu->PopulateServerList(room, false);
}

void ConnectMenu::GetRoomsWithFilter() {
    Network* net = Network::Find(GetWorld());
    r_MenuUIController* menu = r_MenuUIController::instance(GetWorld()).Get();
    if (!net || !menu) return;
    std::string search = lobby_text::Lower(menu->GetSearchText());
    for (const RoomInfo& room : net->GetRoomList())
        if (lobby_text::Lower(room.name).find(search) != std::string::npos)
            menu->PopulateServerList(room, true);
}

Sequence ConnectMenu::RefreshRooms() {
    for (;;) {
        co_await Wait(m_RefreshServerTime);
        if (r_MenuUIController* menu = r_MenuUIController::instance(GetWorld()).Get()) menu->RefreshServers();
        GetWorld().log().Info("Servers Refreshed From Connect()");
    }
}

void ConnectMenu::FixedUpdate() {
    Network* net = Network::Find(GetWorld());
    if (!net) return;
    allRooms = net->GetRoomList();
    if (r_MenuUIController* menu = r_MenuUIController::instance(GetWorld()).Get(); menu && net->connected())
        for (const RoomInfo& room : allRooms)
            if (room.playerCount == 0) menu->RemoveRoomFromServers(room.name);
    ShowPanels();
}

void ConnectMenu::ShowPanels() {
    r_MenuUIController* menu = r_MenuUIController::instance(GetWorld()).Get();
    if (!menu) return;
    menu->HandleMenuPan(menu->m_State == MenuState::Connect);
    menu->HandleLobbyPan(menu->m_State == MenuState::Lobby);
    menu->HandleCreateServerPan(menu->m_State == MenuState::Create);
    menu->HandleCharactersPan(false);
    menu->UpdateBottomTexts();
}

void ConnectMenu::CountRooms() {
    Players = 0;
    Rooms = 0;
    for (const RoomInfo& room : allRooms) {
        Players += room.playerCount;
        ++Rooms;
    }
    if (r_MenuUIController* menu = r_MenuUIController::instance(GetWorld()).Get()) menu->GetPlayersRooms(Players, Rooms);
}

void ConnectMenu::OnGUI() {
    World& world = GetWorld();
    CountRooms();
    Gui gui(world);
    gui.SetDepth(-2);
    Network* net = Network::Find(world);
    gui.SetEnabled(net && net->connected());
    ShowPanels();
    if (!connectingToRoom) {
        fadeValue = 0;
        return;
    }
    fadeValue = std::min(1.0f, fadeValue + 15 * world.time().unscaledDeltaTime);
    gui.SetColor(Color{0, 0, 0, fadeValue});
    const float w = static_cast<float>(world.screen().width);
    const float h = static_cast<float>(world.screen().height);
    gui.Box({0, 0, w, h});
}

}  // namespace vx::game
