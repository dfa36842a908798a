// RoomQueries: reads through the World's network client.
#include "RoomQueries.h"

#include "game/common/GameKeys.h"
#include "platform/net/Network.h"

namespace vx::game {

std::string RoomGameMode(World& world) {
    Network* net = Network::Find(world);
    auto room = net ? net->room() : std::nullopt;
    if (!room) return "";
    return room->customProperties.Get<std::string>(std::string(keys::room::GameMode))
        .value_or("");
}

std::string LocalTeamName(World& world) {
    Network* net = Network::Find(world);
    if (!net || !net->inRoom()) return "";
    return net->player()
        .customProperties.Get<std::string>(std::string(keys::player::TeamName))
        .value_or("");
}

int LocalActor(World& world) {
    Network* net = Network::Find(world);
    return net && net->inRoom() ? net->player().ID : 0;
}

}  // namespace vx::game
