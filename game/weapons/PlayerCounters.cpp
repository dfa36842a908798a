// PlayerCounters: through the service's atomic updates.
#include "PlayerCounters.h"

#include "platform/net/Network.h"

namespace vx::game::counters {

void AddToOwn(Network& net, const std::string& key, int delta) {
    if (net.inRoom()) net.AddToPlayerCustomProperty(key, delta);
}

void AddToRoom(Network& net, const std::string& key, int delta) {
    if (net.inRoom()) net.AddToRoomCustomProperty(key, delta);
}

}  // namespace vx::game::counters
