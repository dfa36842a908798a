// PlayerCounters: the kill, death and team-score counters in the room's properties, raised by
// the service in arrival order so two kills in the same moment both count.
#pragma once

#include <string>

namespace vx {
class Network;
}

namespace vx::game::counters {

// The local player's own counter.
void AddToOwn(Network& net, const std::string& key, int delta);
// A room counter (a team's score).
void AddToRoom(Network& net, const std::string& key, int delta);

}  // namespace vx::game::counters
