// TeamMenuRules: which team lists each mode keeps, which join buttons it shows, and the balance
// rule that decides which of them may be pressed.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "game/common/GameVocabulary.h"

namespace vx::game::team_menu {

// Per button: true or false, or nothing when the mode leaves it as it was.
struct ButtonStates {
    std::optional<bool> team1, team2, team3;
    friend bool operator==(const ButtonStates&, const ButtonStates&) = default;
};

// Which join buttons the mode shows at all (before the first frame).
ButtonStates ShownButtons(std::string_view mode);

// The lists refreshed every frame, in order; the spectators always last.
std::vector<TeamTitles> RefreshedLists(std::string_view mode);

struct Balance {
    std::string_view localTeam;  // the local "TeamName"
    bool hasCharacter = false;
    int team1 = 0, team2 = 0, team3 = 0;  // players listed per team
    bool online = true;
};

// Which join buttons may be pressed. In the two-team modes a player may only join the side that
// does not have more players than the other; a dead player waits for the respawn.
ButtonStates Interactable(std::string_view mode, const Balance& b);

}  // namespace vx::game::team_menu
