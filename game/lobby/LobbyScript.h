// LobbyScript: the lobby without a window, as hosts, tests and the simulated player use it:
// connect (to a region), then list the rooms, create one, join one, or either; into the map.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/match/MatchLauncher.h"
#include "platform/net/NetworkTypes.h"

namespace vx {
class World;
}

namespace vx::game {

struct LobbyCommand {
    enum class Action { List, Create, Join, JoinOrCreate };
    Action action = Action::List;
    std::string name;  // the player's name; empty: the stored one, else a fresh default
    int region = -1;   // -1: the service's stored settings
    std::string room;  // as the creator named it, or the full listed name "Room: DM"
    RoomSettings settings;  // create; `password` is also what a join sends
    std::string team = "Team_1";
    double maxSeconds = 15;  // for each of: connecting, entering the room, loading the map
};

struct LobbyResult {
    bool ok = false;
    std::string error;            // the lobby's own sentence, as the player would read it
    std::vector<RoomInfo> rooms;  // what the room list held when the action was taken
    std::string map;              // the map entered
};

// One frame: the World's step and, against a real service, the wait for its length.
using LobbyStep = std::function<void(World&)>;
LobbyStep RealTimeStep();

LobbyResult RunLobby(World& world, const LobbyCommand& command, const LobbyStep& step);

// The room list as a table: name, map, mode, players, lock.
std::string RoomTable(const std::vector<RoomInfo>& rooms);
// The listed room `name` names: exactly, or as a creator's name before ": mode".
const RoomInfo* FindListedRoom(const std::vector<RoomInfo>& rooms, const std::string& name);

}  // namespace vx::game
