// LobbyScript: the scripted lobby on the same ConnectMenu and ServerChose the menu uses.
#include "LobbyScript.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "ConnectMenu.h"
#include "ServerChose.h"
#include "r_MenuServerListItem.h"
#include "game/common/GameKeys.h"
#include "game/common/m_PrefsHandler.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/net/Network.h"

namespace vx::game {

namespace {

// Drives the lobby without a player at the menu: it steps the World until a condition holds, then
// calls the same ConnectMenu requests the menu uses. RunLobby goes from connection to room list,
// then to a create or join, the map load and the spawn. Progress is read from component state
// between steps, so nothing advances unless the step function runs the World.
constexpr float kFrame = 1.0f / 60;

template <class F>
bool StepUntil(World& world, const LobbyStep& step, double seconds, F&& done) {
    // The limit counts steps, not clock time: 0.5 seconds is 30 steps. The condition is tested
    // before each step, so one that already holds costs none, and again at the end to count the
    // last step.
    for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) step(world);
    return done();
}

std::string PlayerName(World& world, const std::string& asked) {
    if (!asked.empty()) return asked;
    std::string stored = m_PrefsHandler::GetString(world, keys::profile::PlayerName);
    // The generated name is not stored here, so a later command may get another.
    return stored.empty() ? "Player (" + std::to_string(world.random().Range(111, 9999)) + ")"
                          : stored;
}

LobbyResult Failed(std::string error) {
    LobbyResult r;
    r.error = std::move(error);
    return r;
}

}  // namespace

LobbyStep RealTimeStep() {
    return [](World& world) {
        world.Step(kFrame);
        // The sleep comes on top of the step's own work, so the World never runs ahead of the
        // clock.
        std::this_thread::sleep_for(std::chrono::microseconds(16667));
    };
}

const RoomInfo* FindListedRoom(const std::vector<RoomInfo>& rooms, const std::string& name) {
    // The whole list is searched for an exact name first, so an exact match wins over an earlier
    // prefixed one. The result points into the caller's vector and lasts only as long as it is
    // unchanged.
    for (const RoomInfo& r : rooms)
        if (r.name == name) return &r;
    for (const RoomInfo& r : rooms)
        if (r.name.rfind(name + ": ", 0) == 0) return &r;
    return nullptr;
}

std::string RoomTable(const std::vector<RoomInfo>& rooms) {
    if (rooms.empty()) return "No rooms.\n";
    std::string out;
    char line[256];
    std::snprintf(line, sizeof line, "%-34s %-10s %-14s %-8s %s\n", "ROOM", "MAP", "MODE",
                  "PLAYERS", "LOCK");
    out += line;
    for (const RoomInfo& r : rooms) {
        std::string players = std::to_string(r.playerCount) + "/" +
                              (r.maxPlayers > 0 ? std::to_string(r.maxPlayers) : "-");
        std::snprintf(line, sizeof line, "%-34s %-10s %-14s %-8s %s\n", r.name.c_str(),
                      StringProperty(r.customProperties, keys::room::MapName, "?").c_str(),
                      StringProperty(r.customProperties, keys::room::GameMode, "?").c_str(),
                      players.c_str(), r.hasPassword ? "locked" : "");
        out += line;
    }
    return out;
}

LobbyResult RunLobby(World& world, const LobbyCommand& command, const LobbyStep& step) {
    Network& net = Network::Of(world);
    // A lobby already running (an earlier command of this World) keeps serving.
    Ref<ConnectMenu> lobby = ConnectMenu::instance(world);
    if (!lobby) lobby = Ref<ConnectMenu>(&world.CreateGameObject("Lobby").AddComponent<ConnectMenu>());
    // The region screen comes too: it writes a fresh profile's default characters.
    Ref<ServerChose> regions(lobby->GetComponent<ServerChose>());
    if (!regions) regions = Ref<ServerChose>(&lobby->gameObject().AddComponent<ServerChose>());
    // Set before any region switch below, so the switch has the lobby's version at hand.
    regions->GameVersion = lobby->gameVersion;
    if (command.region >= 0 && net.region() != command.region) regions->ConnectToRegion(command.region);
    auto inLobby = [&] {
        if (regions && regions->switching()) return false;  // not the old region's lobby
        return net.connected() && net.insideLobby();
    };
    if (!StepUntil(world, step, command.maxSeconds, inLobby))
        return Failed("No connection to the room service" +
                      (lobby ? " (" + lobby->status() + ")" : std::string()));
    // The wait only proves that some lobby was reached, so the region is compared again.
    if (command.region >= 0 && net.region() != command.region)
        return Failed("Could not reach region " + std::to_string(command.region));
    // The list follows the lobby's welcome; a moment later it holds every room.
    StepUntil(world, step, 0.5, [] { return false; });
    LobbyResult result;
    result.rooms = net.GetRoomList();
    if (command.action == LobbyCommand::Action::List) {
        result.ok = true;
        return result;
    }
    const std::string name = PlayerName(world, command.name);
    // Points into result.rooms, which must stay untouched until the join below has used it.
    const RoomInfo* listed = FindListedRoom(result.rooms, command.room);
    // Create asks for a new room even when one is listed under that name; JoinOrCreate does so
    // only when none is.
    bool create = command.action == LobbyCommand::Action::Create ||
                  (command.action == LobbyCommand::Action::JoinOrCreate && !listed);
    if (!create && !listed)
        return Failed("There is no room \"" + command.room + "\" in this region.");
    if (!create && listed->hasPassword && command.settings.password.empty())
        return Failed("\"" + listed->name + "\" is locked: give its password.");
    // Joining passes the listed name, which may be longer than the one typed, because the service
    // knows the room by it.
    bool asked = create ? lobby->CreateRoom(name, command.room, command.settings)
                        : lobby->JoinRoom(name, listed->name, command.settings.password);
    if (!asked) return Failed(lobby->failure());
    std::string map;
    // Both requests clear the old failure first, so a text found here belongs to this attempt,
    // such as a refused join or a map that could not be loaded.
    auto entered = [&] {
        if (!lobby) return true;  // the lobby ends with its scene when the map loads
        return !lobby->failure().empty();
    };
    // A timeout means the condition was still false, so the lobby exists and its status can be
    // read.
    if (!StepUntil(world, step, command.maxSeconds * 2, entered))
        return Failed("The room was not entered in time (" + lobby->status() + ")");
    // A lobby that outlived the wait can only have ended it by a failure.
    if (lobby) return Failed(lobby->failure());
    result.map = world.sceneManager().activeSceneName();
    // The map's controller starts in the frame after the load.
    step(world);
    // On failure the result keeps its rooms and map beside the error, unlike the earlier failures,
    // which return only the error.
    if (!SpawnIntoMatch(world, result.map, command.team, result.error)) return result;
    result.ok = true;
    return result;
}

}  // namespace vx::game
