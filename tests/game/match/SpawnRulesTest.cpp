// Who takes over as master client when the master leaves.
#include <gtest/gtest.h>

#include "game/match/SpawnRules.h"
#include "platform/net/NetworkPlayer.h"

using namespace vx;
using vx::game::spawn_rules::NextMasterActor;

namespace {

// Builds player lists from bare actor numbers to check which actor takes the role after a given
// one.
std::vector<NetworkPlayer> Players(std::initializer_list<int> ids) {
    std::vector<NetworkPlayer> out;
    for (int id : ids) out.push_back(NetworkPlayer{id});
    return out;
}

TEST(SpawnRules, TheMasterRolePassesToTheNextActorInOrderAndWrapsRound) {
    // The list is unsorted: after 3 comes 7, the next higher number, not its neighbour 1.
    EXPECT_EQ(NextMasterActor(Players({3, 1, 7}), 3), 7);
    EXPECT_EQ(NextMasterActor(Players({3, 1, 7}), 7), 1);
    EXPECT_EQ(NextMasterActor(Players({4}), 4), 0);
    auto withInactive = Players({1, 2, 5});
    // Actor 2 would be next but is inactive, so 5 follows 1.
    withInactive[1].isInactive = true;
    EXPECT_EQ(NextMasterActor(withInactive, 1), 5);
}

}  // namespace
