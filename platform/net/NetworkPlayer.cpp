// NetworkPlayer: its text and its wire form.
#include "platform/net/NetworkPlayer.h"

#include "net/client/PlayerText.h"
#include "platform/net/Network.h"

namespace vx {

// Builds a player's text from its fields, and turns a received player reference back into a player
// by its actor number.
std::string NetworkPlayer::ToString() const {
    net::PlayerInfo info;
    info.actor = ID;
    info.nickname = nickname;
    info.inactive = isInactive;
    return net::PlayerText(info, isMasterClient);
}

bool NetCodec<NetworkPlayer>::From(const NetValue& in, NetworkPlayer& out, const Network* network) {
    const net::PlayerRef* p = in.Get<net::PlayerRef>();
    if (!p) return false;
    if (network) {
        out = network->PlayerById(p->actor);
    } else {
        // Without a network only the number is known, so the other fields return to their
        // defaults.
        out = NetworkPlayer{};
        out.ID = p->actor;
    }
    return true;
}

}  // namespace vx
