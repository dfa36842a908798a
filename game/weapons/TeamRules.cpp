// TeamRules: one row per mode, so a new mode changes a table, not the damage code.
#include "TeamRules.h"

#include <array>

namespace vx::game {

namespace {
constexpr std::array<ModeDamageRule, 5> kRules{{
    {"DM", true},
    {"TDM", false},
    {"Zombies", false},
    {"GunGame", false},
    {"Wave Survival", false},
}};
constexpr ModeDamageRule kOtherModes{"", false};
}  // namespace

const ModeDamageRule& DamageRuleFor(std::string_view mode) {
    for (auto& r : kRules)
        if (r.mode == mode) return r;
    return kOtherModes;
}

bool ExplosionHurtsPlayer(std::string_view mode, bool isThrower, std::string_view throwerTeam,
                          std::string_view victimTeam) {
    if (isThrower) return false;
    return DamageRuleFor(mode).hurtsTeammates || throwerTeam != victimTeam;
}

}  // namespace vx::game
