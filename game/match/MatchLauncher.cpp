// MatchLauncher: the one room builder of every creator, the playable-map test, and the offline
// room or service room of a match started from the command line.
#include "MatchLauncher.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "RoomMultiplayerMenu.h"
#include "game/common/AllowedWeapons.h"
#include "game/common/GameKeys.h"
#include "game/common/NetworkNames.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/net/Network.h"

namespace vx::game {

namespace {

void Put(PropertyTable& p, std::string_view key, NetValue value) {
    p.Set(std::string(key), std::move(value));
}

std::uint8_t Byte(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

// Steps the World until `done`, at most `seconds`; a room service answers in real time, so
// online each frame also waits its length.
template <class F>
bool StepUntil(World& world, bool realTime, int seconds, F&& done) {
    for (int i = 0; i < seconds * 60 && !done(); ++i) {
        world.Step(1.0f / 60);
        if (realTime) std::this_thread::sleep_for(std::chrono::microseconds(16667));
    }
    return done();
}

}  // namespace

std::string AllWeaponsAllowed() {
    std::string all;
    for (int slot = 0; slot < vocabulary::kWeaponCount; ++slot)
        all += vocabulary::WeaponCodeForSlot(slot);
    return all;
}

RoomOptions OnlineRoomOptions(const RoomSettings& s) {
    RoomOptions o;
    PropertyTable& p = o.customRoomProperties;
    const bool wave = s.mode == vocabulary::ModeString(ModeOptions::Wave_Survival);
    Put(p, keys::room::MapName, s.map);
    Put(p, keys::room::RoundKills, wave ? keys::room::kWaveSurvivalRoundKills : s.kills);
    Put(p, keys::room::GameMode, s.mode);
    // The service keeps the password and checks it on join; the table every client reads
    // carries only the empty key, so no member can read another room's secret.
    Put(p, keys::room::Password, std::string());
    Put(p, keys::room::Version, keys::room::kDefaultVersion);
    Put(p, keys::room::MaxZombies, Byte(s.maxBots));
    Put(p, keys::room::WeaponsAllowed,
        s.weaponsAllowed.empty() ? AllWeaponsAllowed() : s.weaponsAllowed);
    for (auto key : keys::room::kOnlineLobbyKeys) o.propertiesListedInLobby.emplace_back(key);
    o.maxPlayers = std::clamp(s.maxPlayers, 0, 255);
    o.password = s.password;
    return o;
}

RoomOptions OfflineRoomOptions(const RoomSettings& s) {
    RoomOptions o;
    PropertyTable& p = o.customRoomProperties;
    Put(p, keys::room::GameMode, std::string("DM"));
    Put(p, keys::room::Map, s.map);
    Put(p, keys::room::RoundKills, s.kills);
    Put(p, keys::room::Password, std::string());
    Put(p, keys::room::AIAllowed, std::string("Normal"));
    Put(p, keys::room::MaxBots, Byte(s.maxBots));
    Put(p, keys::room::WeaponsAllowed,
        s.weaponsAllowed.empty() ? std::string(allowed_weapons::kOfflineDefault)
                                 : s.weaponsAllowed);
    o.maxPlayers = 1;
    for (auto key : keys::room::kOfflineLobbyKeys) o.propertiesListedInLobby.emplace_back(key);
    return o;
}

std::string OnlineRoomName(const std::string& roomName, const std::string& mode) {
    return roomName + ": " + mode;
}

bool IsPlayableMap(World& world, const std::string& map) {
    if (map.empty() || !world.sceneManager().SceneExists(map)) return false;
    // A menu scene is a scene too; only one with a match controller can host a room.
    std::ifstream in(world.contentDir() + "/scenes/" + map + ".json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.find("\"RoomMultiplayerMenu\"") != std::string::npos;
}

bool SpawnIntoMatch(World& world, const std::string& map, const std::string& team,
                    std::string& error) {
    RoomMultiplayerMenu* menu = world.Instance<RoomMultiplayerMenu>().Get();
    if (!menu) {
        error = "the map \"" + map + "\" has no match controller";
        return false;
    }
    // A spectator watches from the room camera, as before anyone picks a team.
    if (team == "Spectators") return true;
    menu->isPaused = false;  // straight into play: no team menu in front
    menu->SpawnPlayer(team);
    return true;
}

bool LaunchMatch(World& world, const MatchLaunch& launch, std::string& error) {
    if (!world.sceneManager().SceneExists(launch.map)) {
        error = "there is no map \"" + launch.map + "\"";
        return false;
    }
    RoomSettings room;
    room.map = launch.map;
    room.mode = launch.mode;
    room.kills = launch.kills;
    Network& net = Network::Of(world);
    net.SetNickname(launch.nickname);
    if (launch.offline) {
        room.weaponsAllowed = std::string(allowed_weapons::kOfflineDefault);
        net.SetOfflineMode(true);
        net.CreateRoom(network_names::OfflineRoomName(world.random()), OfflineRoomOptions(room));
    } else {
        room.weaponsAllowed = std::string(allowed_weapons::kOfflineDefault);
        if (!net.connected()) net.ConnectUsingSettings(net.settings().gameVersion);
        if (!StepUntil(world, true, launch.maxSeconds, [&] { return net.connected(); })) {
            error = "no connection to the room service";
            return false;
        }
        net.JoinOrCreateRoom(OnlineRoomName(launch.map, launch.mode), OnlineRoomOptions(room));
    }
    if (!StepUntil(world, !launch.offline, launch.maxSeconds, [&] { return net.inRoom(); })) {
        error = "could not enter a room";
        return false;
    }
    net.SetMessageQueueRunning(false);  // the map's controller starts it again
    if (!world.sceneManager().LoadSceneNow(launch.map)) {
        error = "the map \"" + launch.map + "\" could not be loaded (see the log)";
        return false;
    }
    return SpawnIntoMatch(world, launch.map, launch.team, error);
}

}  // namespace vx::game
