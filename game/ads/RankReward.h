// RankReward: the level reward that a rewarded video earns, shared by the ad components.
#pragma once

namespace vx {
class World;
}

namespace vx::game {

// The top of the level table, published by the lobby when it reads its table; 0 while no table
// is known. The reward is only refused at a known top.
struct LevelCeiling {
    int maxLevel = 0;
};

class RankReward {
public:
    // True when the stored "Level" has reached the published top level.
    static bool IsMaxLevel(vx::World& world);
    // A completed video logs "Give reward" and raises "Level" by one unless at the top; an
    // unfinished one logs that there is no reward and stores nothing.
    static void Complete(vx::World& world, bool completed);
};

}  // namespace vx::game
