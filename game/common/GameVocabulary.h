// GameVocabulary: game modes, teams, weapon codes and weapon kinds, with their string forms.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vx::game {

enum class ModeOptions { DM = 0, TDM = 1, Wave_Survival = 2, Zombies = 3, GunGame = 4 };
enum class TeamTitles { Team1 = 0, Team2 = 1, TeamZombies = 2, Spectators = 3 };
enum class SelectionalWeapons {
    WEP01 = 0,
    WEP02,
    WEP03,
    WEP04,
    WEP05,
    WEP06,
    WEP07,
    WEP08,
    WEP09,
    WEP10
};
enum class gunType { MACHINE_GUN = 0, GRENADE_LAUNCHER = 1, SHOTGUN = 2, KNIFE = 3 };

namespace vocabulary {

inline constexpr int kModeCount = 5;
inline constexpr int kWeaponCount = 10;

// The enumerator's name with every "_" read as a blank: Wave_Survival is "Wave Survival".
std::string ModeString(ModeOptions mode);
std::optional<ModeOptions> ModeFromString(std::string_view mode);
std::string_view EnumeratorName(ModeOptions mode);

// "Team_1", "Team_2", "Zombie", "Spectators".
std::string_view TeamName(TeamTitles team);
std::optional<TeamTitles> TeamFromName(std::string_view name);
// "Characters/Team1/" ...; empty for spectators.
std::string_view CharacterFolder(TeamTitles team);
// "Team1Score" ...; empty for spectators.
std::string_view ScoreKey(TeamTitles team);

// "[WEP01]" ... "[WEP10]"; slot k of the weapon manager holds code number k + 1.
std::string WeaponCode(SelectionalWeapons weapon);
std::string WeaponCodeForSlot(int slot);

std::string_view GunTypeName(gunType type);

// The survival wave manager runs only in rooms whose mode is this, which menus never store.
inline constexpr std::string_view kSurvivalMode = "Survival";

}  // namespace vocabulary

}  // namespace vx::game
