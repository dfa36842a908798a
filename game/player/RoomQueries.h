// RoomQueries: what the player's components read of the current room: its mode, the local
// player's team and actor number. Empty or 0 outside a room.
#pragma once

#include <string>

namespace vx {
class World;
}

namespace vx::game {

std::string RoomGameMode(World& world);
std::string LocalTeamName(World& world);
int LocalActor(World& world);

}  // namespace vx::game
