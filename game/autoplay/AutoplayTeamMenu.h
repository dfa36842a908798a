// AutoplayTeamMenu: the simulated player's hand on the in-room menu: it reads the join buttons on
// screen and taps one, as a person entering a room as a spectator would.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace vx {
class World;
class Button;
}  // namespace vx

namespace vx::game {

// A join button as the screen shows it: "Team_1(3)" is team "Team_1" with 3 players.
struct JoinButtonView {
    Button* button = nullptr;
    std::string team;
    int players = 0;
    bool pressable = false;  // the menu lets it be pressed now
};

// Reads a join button's label; nothing when the label is not "<team>(<players>)".
std::optional<JoinButtonView> ReadJoinLabel(const std::string& label);

// Which of the shown join buttons to press: the preferred team when its button may be pressed;
// else, where the sides play against each other (`sidesCount`), the pressable one with the
// fewest players, elsewhere the first pressable one; null when none may be pressed.
const JoinButtonView* ChooseJoinButton(const std::vector<JoinButtonView>& shown,
                                       const std::string& preferred, bool sidesCount);

// Modes in which a side's size matters to whoever joins: the team against team ones.
bool SidesCount(const std::string& mode);

class AutoplayTeamMenu {
public:
    // `preferred`: the team to press when the menu allows it; empty: whichever side is smaller.
    AutoplayTeamMenu(World& world, uint64_t seed, std::string preferred);

    // Called each input frame. Without a body it joins a team once the menu is on screen; with
    // one, a menu left open (a round's end, a respawn) is closed with its resume button.
    void Sample(bool hasBody);

    int joinsPressed() const { return joins_; }
    const std::string& lastJoined() const { return lastJoined_; }

private:
    std::vector<JoinButtonView> ShownJoinButtons();
    std::string RoomMode() const;
    Button* ShownButtonLabelled(const std::string& label);
    // Taps the centre of the button through the UI's pointer, as a click would; false when
    // something else lies on top there.
    bool Tap(Button& button);

    World& world_;
    std::mt19937_64 rng_;
    std::string preferred_;
    double nextLook_ = 0;
    double seenSince_ = -1;  // when the menu was first seen this time; -1: not on screen
    double reaction_ = 0;    // seconds a person takes to read it before pressing
    int joins_ = 0;
    std::string lastJoined_;
};

}  // namespace vx::game
