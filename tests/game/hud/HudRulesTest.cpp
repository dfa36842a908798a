// The HUD's rules as tables: who may join which team in each mode, which buttons each mode
// shows, the formatted lines, and names from the network cut and cleaned.
#include <gtest/gtest.h>

#include "game/hud/HudText.h"
#include "game/hud/SniperScope.h"
#include "game/hud/TeamMenuRules.h"
#include "game/hud/r_InGameUI.h"

using namespace vx;
using namespace vx::game;
using team_menu::Balance;
using team_menu::ButtonStates;

namespace {

// An empty optional means the rule leaves that button as it is. It equals only another empty
// optional, so a row with kSame also fails when the rule answers true or false where it should
// stay silent.
constexpr std::optional<bool> kSame = std::nullopt;

// One row of the table. Only the mode and the balance go into the rule; `what` just labels a
// failing row.
struct BalanceCase {
    const char* what;
    const char* mode;
    Balance balance;
    ButtonStates expected;
};

TEST(TeamMenuRules, EachModesBalanceRuleDecidesWhichJoinButtonsWork) {
    // Each Balance gives the player's team, whether they have a character, the sizes of team 1,
    // team 2 and the zombies, and in the DM rows whether the match is online. In TDM 3 v 2 team 1
    // is the larger side, so its button is off and team 2 stays open. A dead player in team 1 gets
    // both buttons off even at 1 v 3, where joining the smaller side would otherwise be allowed.
    const BalanceCase cases[] = {
        {"TDM 3 v 2: only the smaller side", "TDM", {"Spectators", false, 3, 2, 0}, {false, true, kSame}},
        {"TDM 2 v 2: both", "TDM", {"Spectators", false, 2, 2, 0}, {true, true, kSame}},
        {"TDM in team 1 with a character", "TDM", {"Team_1", true, 2, 2, 0}, {false, true, kSame}},
        {"TDM dead in team 1", "TDM", {"Team_1", false, 1, 3, 0}, {false, false, kSame}},
        {"Zombies 1 v 2", "Zombies", {"Spectators", false, 1, 0, 2}, {true, kSame, false}},
        {"Zombies 2 v 2", "Zombies", {"Spectators", false, 2, 0, 2}, {true, kSame, true}},
        {"Zombies as a zombie", "Zombies", {"Zombie", true, 0, 0, 1}, {true, kSame, false}},
        {"Wave Survival ignores the counts", "Wave Survival", {"Spectators", false, 5, 0, 0}, {true, true, kSame}},
        {"GunGame in team 2", "GunGame", {"Team_2", true, 0, 1, 0}, {true, false, kSame}},
        {"DM online", "DM", {"Spectators", false, 0, 0, 0, true}, {true, true, true}},
        {"DM offline keeps the zombie button", "DM", {"Spectators", false, 0, 0, 0, false}, {true, true, kSame}},
        {"DM dead", "DM", {"Team_2", false, 0, 1, 0, true}, {false, false, false}},
        {"an unknown mode touches nothing", "CTF", {"Spectators", false, 0, 0, 0}, {kSame, kSame, kSame}},
    };
    for (const BalanceCase& c : cases) {
        // The expectations below are shared by all rows, so without the trace a failure would not
        // say which mode and balance it came from.
        SCOPED_TRACE(c.what);
        ButtonStates got = team_menu::Interactable(c.mode, c.balance);
        EXPECT_EQ(got.team1, c.expected.team1);
        EXPECT_EQ(got.team2, c.expected.team2);
        EXPECT_EQ(got.team3, c.expected.team3);
    }
}

TEST(TeamMenuRules, ModesShowTheirJoinButtonsAndRefreshTheirLists) {
    // The states are compared as a whole, so a hidden button must be an explicit false and not
    // merely unset. The unknown mode further down must return the default state instead.
    EXPECT_EQ(team_menu::ShownButtons("DM"), (ButtonStates{true, true, true}));
    EXPECT_EQ(team_menu::ShownButtons("TDM"), (ButtonStates{true, true, false}));
    EXPECT_EQ(team_menu::ShownButtons("Zombies"), (ButtonStates{true, false, true}));
    EXPECT_EQ(team_menu::ShownButtons("Wave Survival"), (ButtonStates{true, true, false}));
    EXPECT_EQ(team_menu::ShownButtons("GunGame"), (ButtonStates{true, true, false}));
    EXPECT_EQ(team_menu::ShownButtons("Other"), ButtonStates{});
    using enum TeamTitles;
    // Vectors compare element by element, so the order of the lists is part of the rule as well as
    // their presence.
    EXPECT_EQ(team_menu::RefreshedLists("Zombies"), (std::vector{Team1, TeamZombies, Spectators}));
    EXPECT_EQ(team_menu::RefreshedLists("DM"), (std::vector{Team1, Team2, TeamZombies, Spectators}));
    EXPECT_TRUE(team_menu::RefreshedLists("Other").empty());
}

TEST(HudText, LinesReadExactlyAsTheMatchWritesThem) {
    EXPECT_EQ(hud_text::ScoreLine("Team_1", 3, 20), "Team_1:  (3/20)");
    EXPECT_EQ(hud_text::AmmoLine(false, 12, 60), "12 | 60");
    // A bullet count of -1 marks a weapon without a magazine: the line drops that part and the
    // bar, leaving only the 3.
    EXPECT_EQ(hud_text::AmmoLine(false, -1, 3), "3");
    EXPECT_EQ(hud_text::AmmoLine(true, 12, 60), "\xE2\x88\x9E");
    EXPECT_EQ(hud_text::JoinLabel("Team_2", 4), "Team_2(4)");
    EXPECT_EQ(r_InGameUI::KillsLine(7, "20"), "Kills (7/20)");
    // Without a kill count the line falls back to 0 and puts spaces around the slash, unlike the
    // line for a known count.
    EXPECT_EQ(r_InGameUI::KillsLine(std::nullopt, "20"), "Kills (0 / 20)");
}

TEST(HudText, NamesFromTheNetworkAreCutCleanedAndKeptWhole) {
    EXPECT_EQ(hud_text::Bounded("Ann [3]"), "Ann [3]");
    // Control characters are removed, not replaced by a space, which is why the two words run
    // together.
    EXPECT_EQ(hud_text::Bounded("two\nlines\t"), "twolines");
    EXPECT_EQ(hud_text::Bounded(std::string(100, 'x'), 5), "xxxxx\xE2\x80\xA6");
    // Cut by characters, never inside one: five two-byte letters stay whole.
    EXPECT_EQ(hud_text::Bounded("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 5),
              "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xE2\x80\xA6");
    EXPECT_EQ(hud_text::Bounded("ok\xC3"), "ok");  // a broken sequence ends the name
    EXPECT_EQ(hud_text::ValueText(NetValue(std::int32_t{7})), "7");
    // A byte must be printed as a number; streamed as a character type it would come out as a
    // single character.
    EXPECT_EQ(hud_text::ValueText(NetValue(std::uint8_t{200})), "200");
    EXPECT_EQ(hud_text::ValueText(NetValue(1.5f)), "1.5");
    // Text values have a limit of their own: 12 of the 50 characters are kept, then the cut mark
    // is added.
    EXPECT_EQ(hud_text::ValueText(NetValue(std::string(50, 'y'))), std::string(12, 'y') + "\xE2\x80\xA6");
    EXPECT_EQ(hud_text::ValueText(NetValue()), "?");
}

TEST(SniperScopeRect, IsOnePointEightHeightsWideCentredAndFullHeight) {
    // The width is 720 * 1.8 = 1296, so the left edge lies at 640 - 648 = -8, outside the screen.
    // The odd screen width tells the two divisions apart: in floats the edge would be at 640.5 -
    // 648 = -7.5.
    UiRect r = SniperScope::ScopeRect(1281, 720);
    EXPECT_FLOAT_EQ(r.width, 1296);
    EXPECT_FLOAT_EQ(r.height, 720);
    EXPECT_FLOAT_EQ(r.x, 640 - 648);  // 1281 / 2 is a whole-number division
    EXPECT_FLOAT_EQ(r.y, 0);
}

}  // namespace
