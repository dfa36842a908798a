// RoundRules: the pure rules of a round's end: the team verdict, the kill limit in effect,
// players ranked by kills and the free-for-all winners.
#pragma once

#include <string>
#include <vector>

#include "platform/net/NetworkPlayer.h"

namespace vx::game::round_rules {

enum class TeamOutcome { Playing, FirstWon, SecondWon, Draw };

// Scores a and b against limit: a team alone at or past it wins; both at once is a draw.
TeamOutcome TeamVerdict(int a, int b, int limit);

// The room's kill limit when it is positive; a missing, zero or negative one would hand every
// player the round at once, so `fallback` stands in.
int KillLimit(int roomLimit, int fallback);

// A player's "Kills"; a missing or mistyped one counts as 0.
int KillsOf(const NetworkPlayer& player);
// A player's "TeamName", empty when missing.
std::string TeamOf(const NetworkPlayer& player);

// Most kills first; equal kills keep the order given (actor order from the room list).
void SortByKills(std::vector<NetworkPlayer>& players);

// Actor numbers of the players who have won a free-for-all round: in play (not "Spectators";
// online also with a "TeamName" at all) and at `limit` kills or more, in the order given.
std::vector<int> FreeForAllWinners(const std::vector<NetworkPlayer>& players, int limit,
                                   bool needTeamName);

}  // namespace vx::game::round_rules
