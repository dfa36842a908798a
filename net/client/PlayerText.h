// How the service writes a player in logs and chat lines.
#pragma once

#include <string>

#include "net/protocol/Messages.h"

namespace vx::net {

// "'Nick' " or "'Nick' (inactive)", then "(master)" for the master client; a
// player without nickname is "#" and its number in two digits ("#07 ").
std::string PlayerText(const PlayerInfo& player, bool isMaster);

}  // namespace vx::net
