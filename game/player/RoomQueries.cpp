// RoomQueries: reads through the World's network client, in place: these run every frame.
#include "RoomQueries.h"

#include "game/common/GameKeys.h"
#include "platform/net/Network.h"

namespace vx::game {

std::string RoomGameMode(World& world) {
    Network* net = Network::Find(world);
    if (!net) return "";
    return net->RoomProperty<std::string>(std::string(keys::room::GameMode)).value_or("");
}

std::string LocalTeamName(World& world) {
    Network* net = Network::Find(world);
    if (!net) return "";
    return net->LocalPlayerProperty<std::string>(std::string(keys::player::TeamName))
        .value_or("");
}

int LocalActor(World& world) {
    Network* net = Network::Find(world);
    return net ? net->localActor() : 0;
}

}  // namespace vx::game
