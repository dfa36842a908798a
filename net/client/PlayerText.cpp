// Player text.
#include "net/client/PlayerText.h"

#include <cstdio>

namespace vx::net {

// Builds a player's label: actor 3 with no nickname, as master, gives "#03 (master)".
std::string PlayerText(const PlayerInfo& player, bool isMaster) {
    std::string out;
    if (player.nickname.empty()) {
        char num[16];
        std::snprintf(num, sizeof num, "#%02d", player.actor);
        out = num;
    } else {
        out = "'" + player.nickname + "'";
    }
    // An active player who is not master keeps the trailing space.
    out += player.inactive ? " (inactive)" : " ";
    if (isMaster) out += "(master)";
    return out;
}

}  // namespace vx::net
