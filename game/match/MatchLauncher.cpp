// MatchLauncher: the offline room as a mission button makes it, or a room on the service.
#include "MatchLauncher.h"

#include <chrono>
#include <thread>

#include "RoomMultiplayerMenu.h"
#include "game/common/AllowedWeapons.h"
#include "game/common/GameKeys.h"
#include "game/common/NetworkNames.h"
#include "platform/engine/World.h"
#include "platform/net/Network.h"

namespace vx::game {

namespace {

RoomOptions OfflineRoom(const MatchLaunch& launch) {
    RoomOptions o;
    PropertyTable& p = o.customRoomProperties;
    p.Set(std::string(keys::room::GameMode), std::string("DM"));
    p.Set(std::string(keys::room::Map), launch.map);
    p.Set(std::string(keys::room::RoundKills), launch.kills);
    p.Set(std::string(keys::room::Password), std::string());
    p.Set(std::string(keys::room::AIAllowed), std::string("Normal"));
    p.Set(std::string(keys::room::MaxBots), std::uint8_t{2});
    p.Set(std::string(keys::room::WeaponsAllowed), std::string(allowed_weapons::kOfflineDefault));
    o.maxPlayers = 1;
    for (auto key : keys::room::kOfflineLobbyKeys) o.propertiesListedInLobby.emplace_back(key);
    return o;
}

RoomOptions OnlineRoom(const MatchLaunch& launch) {
    RoomOptions o;
    PropertyTable& p = o.customRoomProperties;
    p.Set(std::string(keys::room::MapName), launch.map);
    p.Set(std::string(keys::room::RoundKills), launch.kills);
    p.Set(std::string(keys::room::GameMode), launch.mode);
    p.Set(std::string(keys::room::Password), std::string());
    p.Set(std::string(keys::room::Version), keys::room::kDefaultVersion);
    p.Set(std::string(keys::room::MaxZombies), std::uint8_t{2});
    p.Set(std::string(keys::room::WeaponsAllowed), std::string(allowed_weapons::kOfflineDefault));
    for (auto key : keys::room::kOnlineLobbyKeys) o.propertiesListedInLobby.emplace_back(key);
    return o;
}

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

bool LaunchMatch(World& world, const MatchLaunch& launch, std::string& error) {
    if (!world.sceneManager().SceneExists(launch.map)) {
        error = "there is no map \"" + launch.map + "\"";
        return false;
    }
    Network& net = Network::Of(world);
    net.SetNickname(launch.nickname);
    if (launch.offline) {
        net.SetOfflineMode(true);
        net.CreateRoom(network_names::OfflineRoomName(world.random()), OfflineRoom(launch));
    } else {
        if (!net.connected()) net.ConnectUsingSettings(net.settings().gameVersion);
        if (!StepUntil(world, true, launch.maxSeconds, [&] { return net.connected(); })) {
            error = "no connection to the room service";
            return false;
        }
        net.JoinOrCreateRoom(launch.map + ": " + launch.mode, OnlineRoom(launch));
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
    RoomMultiplayerMenu* menu = world.Instance<RoomMultiplayerMenu>().Get();
    if (!menu) {
        error = "the map \"" + launch.map + "\" has no match controller";
        return false;
    }
    // A spectator watches from the room camera, as before anyone picks a team.
    if (launch.team == "Spectators") return true;
    menu->isPaused = false;  // straight into play: no team menu in front
    menu->SpawnPlayer(launch.team);
    return true;
}

}  // namespace vx::game
