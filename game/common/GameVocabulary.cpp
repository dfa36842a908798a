// GameVocabulary: the string tables.
#include "GameVocabulary.h"

#include <array>

namespace vx::game {

namespace vocabulary {

namespace {
// Indexed by the enumerator's value, so the order must follow ModeOptions. Raising kModeCount
// without adding a name here would leave an empty last name.
constexpr std::array<std::string_view, kModeCount> kModeNames = {"DM", "TDM", "Wave_Survival",
                                                                 "Zombies", "GunGame"};
constexpr std::array<std::string_view, 4> kTeamNames = {"Team_1", "Team_2", "Zombie", "Spectators"};
// The zombies' folder is numbered Team3 although their team name is "Zombie", so neither text can
// be derived from the other.
constexpr std::array<std::string_view, 4> kFolders = {"Characters/Team1/", "Characters/Team2/",
                                                      "Characters/Team3/", ""};
constexpr std::array<std::string_view, 4> kScoreKeys = {"Team1Score", "Team2Score", "Team3Score",
                                                        ""};
constexpr std::array<std::string_view, 4> kGunTypes = {"MACHINE_GUN", "GRENADE_LAUNCHER", "SHOTGUN",
                                                       "KNIFE"};
}  // namespace

std::string_view EnumeratorName(ModeOptions mode) {
    // at() throws std::out_of_range for a value outside the table; a negative one becomes a huge
    // size_t and throws too.
    return kModeNames.at(static_cast<size_t>(mode));
}

std::string ModeString(ModeOptions mode) {
    std::string s(EnumeratorName(mode));
    for (char& c : s)
        if (c == '_') c = ' ';
    return s;
}

std::optional<ModeOptions> ModeFromString(std::string_view mode) {
    // Compares with the blanked form, so "Wave Survival" is found while "Wave_Survival" gives
    // nullopt. Case must match as well.
    for (int i = 0; i < kModeCount; ++i)
        if (ModeString(static_cast<ModeOptions>(i)) == mode) return static_cast<ModeOptions>(i);
    return std::nullopt;
}

std::string_view TeamName(TeamTitles team) {
    return kTeamNames.at(static_cast<size_t>(team));
}

std::optional<TeamTitles> TeamFromName(std::string_view name) {
    // Here the underscore stays: "Team_1" is found, "Team 1" and "Team1" are not.
    for (size_t i = 0; i < kTeamNames.size(); ++i)
        if (kTeamNames[i] == name) return static_cast<TeamTitles>(i);
    return std::nullopt;
}

std::string_view CharacterFolder(TeamTitles team) {
    return kFolders.at(static_cast<size_t>(team));
}
std::string_view ScoreKey(TeamTitles team) {
    return kScoreKeys.at(static_cast<size_t>(team));
}

std::string WeaponCode(SelectionalWeapons weapon) {
    return WeaponCodeForSlot(static_cast<int>(weapon));
}

std::string WeaponCodeForSlot(int slot) {
    // Slots count from 0 and codes from 1: slot 0 gives "[WEP01]" and slot 9 gives "[WEP10]",
    // where the padding zero is dropped to keep two digits.
    int n = slot + 1;
    return std::string("[WEP") + (n < 10 ? "0" : "") + std::to_string(n) + "]";
}

std::string_view GunTypeName(gunType type) {
    return kGunTypes.at(static_cast<size_t>(type));
}

}  // namespace vocabulary

}  // namespace vx::game
