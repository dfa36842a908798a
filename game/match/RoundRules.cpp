// RoundRules: verdicts and rankings, free of the scene and the network.
#include "RoundRules.h"

#include <algorithm>

#include "game/common/GameKeys.h"
#include "game/common/GameVocabulary.h"

namespace vx::game::round_rules {

// Each side is compared with the limit on its own, so the margin between them plays no part: at
// limit 10, scores of 10 and 12 are a draw, while 9 and 12 go to the second team.
TeamOutcome TeamVerdict(int a, int b, int limit) {
    const bool first = a >= limit, second = b >= limit;
    if (first && second) return TeamOutcome::Draw;
    if (first) return TeamOutcome::FirstWon;
    if (second) return TeamOutcome::SecondWon;
    return TeamOutcome::Playing;
}

int KillLimit(int roomLimit, int fallback) {
    // The fallback is raised to at least 1, so the result is always positive: with 0 and -5 it is
    // 1, and a player without kills cannot meet it.
    return roomLimit > 0 ? roomLimit : std::max(fallback, 1);
}

int KillsOf(const NetworkPlayer& player) {
    return player.customProperties.Get<int>(std::string(keys::player::Kills)).value_or(0);
}

std::string TeamOf(const NetworkPlayer& player) {
    return player.customProperties.Get<std::string>(std::string(keys::player::TeamName))
        .value_or("");
}

void SortByKills(std::vector<NetworkPlayer>& players) {
    std::stable_sort(players.begin(), players.end(), [](const auto& a, const auto& b) {
        return KillsOf(a) > KillsOf(b);
    });
}

std::vector<int> FreeForAllWinners(const std::vector<NetworkPlayer>& players, int limit,
                                   bool needTeamName) {
    const auto spectators = vocabulary::TeamName(TeamTitles::Spectators);
    std::vector<int> out;
    for (const auto& p : players) {
        const bool hasTeam = p.customProperties.Has(std::string(keys::player::TeamName));
        // TeamOf gives an empty string for a missing team, which the spectator test below would
        // let through, so the key's presence is checked separately.
        if (needTeamName && !hasTeam) continue;
        if (TeamOf(p) == spectators || KillsOf(p) < limit) continue;
        out.push_back(p.ID);
    }
    return out;
}

}  // namespace vx::game::round_rules
