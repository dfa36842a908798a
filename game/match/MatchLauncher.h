// MatchLauncher: the room properties every creator writes (the lobby, the command line, a
// mission button), and a match started straight from the command line as the lobby would.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/net/NetworkTypes.h"

namespace vx {
class World;
}

namespace vx::game {

// What a creator chooses for a room; the same record builds online and offline rooms.
struct RoomSettings {
    std::string map = "Royale";
    std::string mode = "DM";  // online only: offline rooms are always "DM"
    int kills = 10;           // "RoundKills"; "Wave Survival" stores 9999999 instead
    int maxPlayers = 0;       // online; 0: as many as the service allows
    int maxBots = 2;          // "MaxZombies" online, "MaxBots" offline
    std::string password;     // empty: none; goes to the service, never into the properties
    std::string weaponsAllowed;  // empty: every weapon (online), weapons 2 to 9 (offline)
};

RoomOptions OnlineRoomOptions(const RoomSettings& settings);
RoomOptions OfflineRoomOptions(const RoomSettings& settings);
// The room's name on the service: the creator's name for it, ": " and the mode.
std::string OnlineRoomName(const std::string& roomName, const std::string& mode);
// Every weapon code in order, as the menu fills its list before the first frame.
std::string AllWeaponsAllowed();

// A map a room may name: one of the shipped maps, or any scene with a match controller.
bool IsPlayableMap(World& world, const std::string& map);
// The maps a creator may choose, in the order the menu lists them.
inline constexpr std::array<std::string_view, 3> kShippedMaps = {"Royale", "Dockyard", "Outpost"};

// The map is loaded: leaves the team menu out and spawns the local player into `team`
// ("Spectators": nobody spawns, the room camera stays on).
bool SpawnIntoMatch(World& world, const std::string& map, const std::string& team,
                    std::string& error);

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
