// The simulated player picks its side on the in-room menu as a person does: it reads the join
// buttons, taps one the balance rule allows, and closes the menu with resume when it is open.
#include <gtest/gtest.h>

#include "MatchClients.h"
#include "game/autoplay/Autoplay.h"
#include "game/autoplay/AutoplayTeamMenu.h"
#include "game/common/GameKeys.h"
#include "game/hud/r_GameUIController.h"
#include "game/match/RoomMultiplayerMenu.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"

using namespace vx;
using namespace vx::game;

namespace {

TEST(AutoplayTeamMenu, ReadsJoinLabelsAndNothingElse) {
    struct Case {
        const char* label;
        bool read;
        const char* team;
        int players;
    } cases[] = {
        {"Team_1(3)", true, "Team_1", 3}, {"Zombie(0)", true, "Zombie", 0},
        {"A (b)(12)", true, "A (b)", 12}, {"Resume", false, "", 0},
        {"(3)", false, "", 0},            {"Team_1()", false, "", 0},
        {"Team_1(x)", false, "", 0},      {"Team_1(3", false, "", 0},
        {"Team_1(99999999999)", false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto v = ReadJoinLabel(c.label);
        ASSERT_EQ(v.has_value(), c.read);
        if (!v) continue;
        EXPECT_EQ(v->team, c.team);
        EXPECT_EQ(v->players, c.players);
    }
}

TEST(AutoplayTeamMenu, PressesThePreferredSideWhenAllowedElseTheSmallerOne) {
    auto view = [](const char* team, int players, bool pressable) {
        JoinButtonView v;
        v.team = team, v.players = players, v.pressable = pressable;
        return v;
    };
    const std::vector<JoinButtonView> tdm = {view("Team_1", 3, false), view("Team_2", 2, true)};
    const std::vector<JoinButtonView> tie = {view("Team_1", 2, true), view("Team_2", 2, true)};
    const std::vector<JoinButtonView> dm = {view("Team_1", 3, true), view("Team_2", 0, true),
                                            view("Zombie", 0, true)};
    const std::vector<JoinButtonView> locked = {view("Team_1", 0, false),
                                                view("Team_2", 0, false)};
    struct Case {
        const std::vector<JoinButtonView>* shown;
        const char* preferred;
        bool sidesCount;
        const char* pressed;  // "" for none
    } cases[] = {
        {&tdm, "Team_1", true, "Team_2"},  // the locked side is not pressed, whatever is wanted
        {&tdm, "", true, "Team_2"},         {&tie, "Team_2", true, "Team_2"},
        {&tie, "", true, "Team_1"},         {&dm, "", true, "Team_2"},
        {&dm, "", false, "Team_1"},  // free for all: sizes mean nothing, the first will do
        {&dm, "Zombie", false, "Zombie"},   {&locked, "Team_1", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.preferred) + " " + std::to_string(c.sidesCount));
        const JoinButtonView* pick = ChooseJoinButton(*c.shown, c.preferred, c.sidesCount);
        EXPECT_EQ(pick ? pick->team : "", c.pressed);
    }
    EXPECT_TRUE(SidesCount("TDM"));
    EXPECT_TRUE(SidesCount("Zombies"));
    EXPECT_FALSE(SidesCount("DM"));
    EXPECT_FALSE(SidesCount("GunGame"));
}

std::string TeamOf(World& w) {
    return Network::Of(w).player().customProperties
        .Get<std::string>(std::string(keys::player::TeamName)).value_or("");
}

// Two players hold team 1 of a team deathmatch; a simulated player who would rather be in team 1
// enters as a spectator and taps team 2's button, the only one the menu lets it press.
TEST(AutoplayTeamMenu, JoinsTheSmallerTeamThroughTheMenuAndResumesWhenItIsReopened) {
    vx::testing::MatchClients room;
    RoomSettings settings;
    settings.map = "Outpost";
    settings.mode = "TDM";
    settings.maxBots = 0;
    for (const char* name : {"Ann", "Bob"}) {
        World& peer = room.Connect(name);
        ASSERT_TRUE(room.Enter(peer, settings)) << name;
        std::string error;
        ASSERT_TRUE(SpawnIntoMatch(peer, settings.map, "Team_1", error)) << error;
    }
    World& w = room.Connect("Cid");
    ASSERT_TRUE(room.Enter(w, settings));
    ScriptedInput keys;
    Autoplay& autoplay = Autoplay::Attach(w, 5, /*armed=*/true);
    autoplay.JoinThroughMenu("Team_1");
    w.input().AddSource(&keys);
    auto* hud = r_GameUIController::instance(w);
    auto* match = w.Instance<RoomMultiplayerMenu>().Get();
    ASSERT_TRUE(hud && match);
    EXPECT_EQ(TeamOf(w), "Spectators");
    EXPECT_TRUE(hud->m_MainMenuTab->activeSelf());

    ASSERT_TRUE(room.StepUntil([&] { return match->Player.Get() != nullptr; }, 5));
    EXPECT_EQ(autoplay.teamMenu()->joinsPressed(), 1);
    EXPECT_EQ(TeamOf(w), "Team_2");
    EXPECT_FALSE(hud->m_MainMenuTab->activeSelf());
    EXPECT_FALSE(match->isPaused);

    // The pause key opens the menu over a character; the player reads it and resumes.
    keys.Press(KeyCode::Tab);
    room.Step(vx::testing::MatchClients::kFrame);
    keys.Release(KeyCode::Tab);
    ASSERT_TRUE(hud->m_MainMenuTab->activeSelf());
    ASSERT_TRUE(room.StepUntil([&] { return !hud->m_MainMenuTab->activeSelf(); }, 3));
    EXPECT_FALSE(match->isPaused);
    EXPECT_EQ(TeamOf(w), "Team_2");
    EXPECT_EQ(autoplay.teamMenu()->joinsPressed(), 1) << "resume is not a join";
    w.input().RemoveSource(&keys);
}

}  // namespace
