// TeamMenuRules: the per-mode tables of the in-room menu.
#include "TeamMenuRules.h"

namespace vx::game::team_menu {

// Answers three questions about a mode by its exact name: which join buttons exist, which lists to
// refresh and which buttons can be pressed. The functions keep no state and work from their
// arguments and the fixed team names alone. An unknown mode gives empty optionals and an empty
// list, which leaves the buttons as they were.
ButtonStates ShownButtons(std::string_view mode) {
    if (mode == "DM") return {true, true, true};
    if (mode == "TDM" || mode == "Wave Survival" || mode == "GunGame") return {true, true, false};
    if (mode == "Zombies") return {true, false, true};
    return {};
}

std::vector<TeamTitles> RefreshedLists(std::string_view mode) {
    using enum TeamTitles;
    if (mode == "TDM" || mode == "Wave Survival" || mode == "GunGame")
        return {Team1, Team2, Spectators};
    if (mode == "Zombies") return {Team1, TeamZombies, Spectators};
    if (mode == "DM") return {Team1, Team2, TeamZombies, Spectators};
    return {};
}

ButtonStates Interactable(std::string_view mode, const Balance& b) {
    const std::string_view t1 = vocabulary::TeamName(TeamTitles::Team1);
    const std::string_view t2 = vocabulary::TeamName(TeamTitles::Team2);
    const std::string_view tz = vocabulary::TeamName(TeamTitles::TeamZombies);
    // A player with no character who is not a spectator gets false on every button the mode sets.
    const bool free =
        b.hasCharacter || b.localTeam == vocabulary::TeamName(TeamTitles::Spectators);
    ButtonStates s;
    if (mode == "TDM") {
        // A tie opens both sides: at 3 against 3 either may be joined, at 4 against 3 only team2.
        s.team1 = b.localTeam != t1 && b.team2 >= b.team1 && free;
        s.team2 = b.localTeam != t2 && b.team1 >= b.team2 && free;
    } else if (mode == "Zombies") {
        s.team1 = b.localTeam != t1 && b.team3 >= b.team1 && free;
        s.team3 = b.localTeam != tz && b.team1 >= b.team3 && free;
    } else if (mode == "Wave Survival" || mode == "GunGame") {
        s.team1 = b.localTeam != t1 && free;
        s.team2 = b.localTeam != t2 && free;
    } else if (mode == "DM") {
        s.team1 = b.localTeam != t1 && free;
        s.team2 = b.localTeam != t2 && free;
        // Offline, team3 stays empty rather than false, so the button is left as it was.
        if (b.online) s.team3 = b.localTeam != tz && free;
    }
    return s;
}

}  // namespace vx::game::team_menu
