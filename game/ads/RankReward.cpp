// RankReward: "Level" through the profile key handler; a missing key counts as 0.
#include "RankReward.h"

#include "game/common/m_PrefsHandler.h"
#include "platform/engine/World.h"

namespace vx::game {

// Turns the outcome of a rewarded video into a stored level. Complete asks IsMaxLevel before
// raising "Level": with a ceiling of 10, level 9 becomes 10 and stays there. A ceiling of 0 sets
// no limit.
bool RankReward::IsMaxLevel(World& world) {
    int top = world.Statics<LevelCeiling>().maxLevel;
    return top > 0 && m_PrefsHandler::GetInt(world, "Level", m_PrefsHandler::kReadOnly) >= top;
}

void RankReward::Complete(World& world, bool completed) {
    if (!completed) {
        world.log().Info("Ad skipped -> no reward for you");
        return;
    }
    world.log().Info("Give reward");
    // The log line comes before this check, so it appears at the top level too.
    if (IsMaxLevel(world)) return;
    int level = m_PrefsHandler::GetInt(world, "Level", m_PrefsHandler::kReadOnly);
    m_PrefsHandler::SetInt(world, "Level", level + 1);
}

}  // namespace vx::game
