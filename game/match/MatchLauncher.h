// MatchLauncher: starts a match straight from the command line, as the lobby would: the room
// with its properties, the map, and the local player spawned into a team.
#pragma once

#include <string>

namespace vx {
class World;
}

namespace vx::game {

struct MatchLaunch {
    std::string map = "Royale";
    bool offline = true;
    std::string mode = "DM";       // online only: offline rooms are always "DM"
    std::string team = "Team_1";   // "Spectators": nobody spawns, the room camera stays on
    std::string nickname = "Player [1]";
    int kills = 10;                // "RoundKills"
    int maxSeconds = 10;           // online: how long to wait for the service and the room
};

// True once the map is loaded and the player spawned; otherwise false with the reason.
bool LaunchMatch(World& world, const MatchLaunch& launch, std::string& error);

}  // namespace vx::game
