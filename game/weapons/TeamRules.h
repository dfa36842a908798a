// TeamRules: whom a local player's explosion may hurt, per game mode.
#pragma once

#include <string_view>

namespace vx::game {

struct ModeDamageRule {
    std::string_view mode;
    bool hurtsTeammates;  // free-for-all: every other player is an enemy
};

// The rule of `mode`; a mode the table does not name spares teammates.
const ModeDamageRule& DamageRuleFor(std::string_view mode);

// Whether the local player's damage reaches another player. The thrower is never hurt by it.
bool ExplosionHurtsPlayer(std::string_view mode, bool isThrower, std::string_view throwerTeam,
                          std::string_view victimTeam);

}  // namespace vx::game
