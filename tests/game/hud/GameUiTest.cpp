// The HUD and the in-room menu in a whole offline client on a shipped map: entering as a
// spectator, joining and swapping through the buttons, the pause key, score lines per mode, the
// round's panels, and the faults it must survive.
#include <gtest/gtest.h>

#include "game/GameSetup.h"
#include "game/common/GameKeys.h"
#include "game/hud/r_GameUIController.h"
#include "game/hud/r_PlayerListItem.h"
#include "game/match/RoomMultiplayerMenu.h"
#include "game/weapons/WhoKilledWho.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/net/Network.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiPointer.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Text.h"

using namespace vx;
using namespace vx::game;

namespace {

// Counts the team changes the character is told of.
struct SwapProbe : Component {
    std::vector<std::string> swaps;
    // Registers OnSwap under the message name "SwapTeams", so the probe hears the message once it
    // is added to the character, without the character knowing of it.
    static void DescribeMessages(MessageTable& t) { t.Add("SwapTeams", &SwapProbe::OnSwap); }
    void OnSwap(std::string team) { swaps.push_back(team); }
};

class GameUi : public ::testing::Test {
protected:
    // Builds a new offline client, makes a room, loads the map and then looks up the HUD and the
    // match controller. A test may call it again: the old World is replaced and hud and match are
    // set anew, but references the test took from the old World must not be used afterwards.
    void Enter(const std::string& mode, const std::string& nickname = "Ann [3]") {
        ClientOptions o;
        o.logToConsole = false;
        o.network.offlineMode = true;
        world = CreateGameWorld(o);
        world->input().AddSource(&input);
        Network& net = Network::Of(*world);
        net.SetNickname(nickname);
        RoomOptions room;
        room.customRoomProperties.Set(std::string(keys::room::GameMode), mode);
        // This limit returns in the tests as the 20 in score texts such as "(3/20)" and as the
        // kill count that ends a round.
        room.customRoomProperties.Set(std::string(keys::room::RoundKills), 20);
        net.CreateRoom("Offline1", room);
        // Waits at most ten frames for the room before the map is loaded, because mode and kill
        // limit are properties of the room.
        for (int i = 0; i < 10 && !net.inRoom(); ++i) world->Step(kDt);
        ASSERT_TRUE(world->sceneManager().LoadSceneNow("Royale"));
        Run(3);
        hud = r_GameUIController::instance(*world);
        match = world->Instance<RoomMultiplayerMenu>().Get();
        ASSERT_TRUE(hud && match);
    }
    // Members are destroyed in reverse order, so input goes before world. Unhooking it here keeps
    // the World from holding a destroyed input source while it shuts down.
    ~GameUi() override {
        if (world) world->input().RemoveSource(&input);
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) world->Step(kDt);
    }
    // Runs one frame with the key down and one with it up, so two taps in a row count as two
    // separate presses. Each tap moves the game on by two frames.
    void TapKey(KeyCode key) {
        input.Press(key);
        world->Step(kDt);
        input.Release(key);
        world->Step(kDt);
    }
    std::string LocalTeam() {
        return Network::Of(*world).player().customProperties
            .Get<std::string>(std::string(keys::player::TeamName)).value_or("");
    }
    // Looks at the line's parent, and through activeInHierarchy at everything above it, so a score
    // line inside a hidden panel counts as not shown.
    static bool Shown(const Ref<Text>& line) {
        return line->transform().parent()->gameObject().activeInHierarchy();
    }
    // The list the local player's row sits in.
    GameObject* RowList() {
        // Gives null unless exactly one player is listed and that player's row still exists, so a
        // duplicate or a lost row also fails the comparisons with a list.
        if (hud->m_Players.size() != 1) return nullptr;
        auto* row = hud->m_Players[0].myContentItem.Get();
        return row ? &row->transform().parent()->gameObject() : nullptr;
    }

    // 50 frames a second: Run(20) is 0.4 seconds of play.
    static constexpr float kDt = 0.02f;
    std::unique_ptr<World> world;
    ScriptedInput input;
    r_GameUIController* hud = nullptr;
    RoomMultiplayerMenu* match = nullptr;
};

TEST_F(GameUi, ASpectatorJoinsThroughTheMenuThenSwapsTeamsWithoutADeath) {
    Enter("TDM");
    EXPECT_TRUE(hud->m_MainMenuTab->activeSelf());
    EXPECT_TRUE(match->isPaused);
    EXPECT_EQ(LocalTeam(), "Spectators");
    // RowList returns the parent object itself, so comparing pointers tells exactly which team's
    // list holds the row.
    EXPECT_EQ(RowList(), hud->m_TeamSpectatorsContent.Get());
    EXPECT_TRUE(hud->m_JoinTeam1Button->interactable);  // 0 v 0: both sides
    EXPECT_TRUE(hud->m_JoinTeam2Button->interactable);
    EXPECT_FALSE(hud->m_JoinTeam3Button->gameObject().activeSelf());

    hud->m_ResumeButton->Click();  // nothing to resume to yet
    EXPECT_TRUE(hud->m_MainMenuTab->activeSelf());

    hud->m_JoinTeam1Button->Click();
    EXPECT_FALSE(hud->m_JoinTeam1Button->interactable);  // at once, before the next pass
    // Read with no frame in between: the click alone has to spawn the character.
    GameObject* character = match->Player.Get();
    ASSERT_NE(character, nullptr);
    auto& probe = character->AddComponent<SwapProbe>();
    EXPECT_FALSE(hud->m_MainMenuTab->activeSelf());
    EXPECT_FALSE(match->isPaused);
    Run(3);
    EXPECT_EQ(LocalTeam(), "Team_1");
    EXPECT_EQ(RowList(), hud->m_Team1ScoreContent.Get());
    EXPECT_EQ(hud->m_JoinTeam1Button->GetComponentInChildren<Text>(true)->text, "Team_1(1)");

    TapKey(KeyCode::Tab);
    EXPECT_TRUE(hud->m_MainMenuTab->activeSelf());
    EXPECT_TRUE(match->isPaused);
    EXPECT_FALSE(hud->m_JoinTeam1Button->interactable);  // already in it
    EXPECT_TRUE(hud->m_JoinTeam2Button->interactable);   // 1 v 0 lets the smaller side grow
    hud->m_JoinTeam2Button->Click();
    // Must be read before any frame runs: the probe sits on the first character, which the swap
    // replaces.
    EXPECT_EQ(probe.swaps, std::vector<std::string>{"Team_2"});  // the character hears it at once
    // The swap leaves a corpse where the character stood and a respawn in the new team; no
    // death is counted for it.
    Run(3);
    // The respawn takes time, so this waits up to 1000 frames, 20 seconds of game time, and goes
    // on as soon as a character exists.
    for (int i = 0; i < 1000 && !match->Player.Get(); ++i) Run(1);
    ASSERT_NE(match->Player.Get(), nullptr);
    EXPECT_EQ(LocalTeam(), "Team_2");
    // Get returns an optional, so this also fails when the property was never set; it has to be
    // present and zero.
    EXPECT_EQ(Network::Of(*world).player().customProperties.Get<int>("Deaths"), 0);
    EXPECT_EQ(hud->m_Players.size(), 1u);
    EXPECT_EQ(RowList(), hud->m_Team2ScoreContent.Get());

    // One tap opens the menu and the next closes it, so ending closed also shows that the swap had
    // left it closed.
    TapKey(KeyCode::Tab);
    TapKey(KeyCode::Tab);
    EXPECT_FALSE(hud->m_MainMenuTab->activeSelf());
    EXPECT_FALSE(match->isPaused);
}

TEST_F(GameUi, AJoinButtonTakesAPointerPressAtItsPlaceOnScreen) {
    Enter("TDM");
    world->screen().width = 1560, world->screen().height = 720;  // the phone shape
    // The rectangle is worked out for the same size the World's screen was just given; with
    // another size the centre computed below could miss the button.
    UiRect r = hud->m_JoinTeam2Button->GetComponent<RectTransform>()->ScreenRect({1560, 720});
    UiPointer(*world).Tap({r.x + r.width / 2, r.y + r.height / 2});
    Run(3);
    EXPECT_EQ(LocalTeam(), "Team_2");
    EXPECT_NE(match->Player.Get(), nullptr);
    EXPECT_FALSE(hud->m_MainMenuTab->activeSelf());
}

// While touch controls are shown the menu spreads over the phone's width and its rows read at
// 21 units; the desktop layout comes back when they go, for rows copied meanwhile too and for a
// menu that was hidden at the change.
TEST_F(GameUi, TheMenuTakesItsTouchLayoutWhileTouchControlsAreShown) {
    Enter("TDM");
    auto& ui = UiSystem::Of(*world);
    auto* row = hud->m_Players.at(0).myContentItem.Get();
    ASSERT_NE(row, nullptr);
    auto panel = [&] { return hud->m_MainMenuTab->GetComponent<RectTransform>()->sizeDelta; };
    auto cell = [&] { return hud->m_Team1ScoreContent->GetComponent<GridLayoutGroup>()->cellSize; };
    auto rowSize = [&](r_PlayerListItem& r) { return r.GetComponent<RectTransform>()->sizeDelta; };
    // Taken before the switch and compared at the end, so the test holds the desktop layout to its
    // own starting values and not to fixed numbers.
    const Vector2 deskPanel = panel(), deskCell = cell();

    // A non-empty list of areas is what turns the touch layout on, and clearing it turns the
    // layout off again.
    ui.touchControlAreas = {{1315, 355, 90, 90}};
    Run(1);
    EXPECT_EQ(panel(), Vector2(1024, 368));
    EXPECT_EQ(cell(), Vector2(330, 44));
    EXPECT_EQ(rowSize(*row), Vector2(330, 44)) << "the list lays its rows out again at once";
    for (const Ref<Text>& t : {row->m_PlayerNameText, row->m_KillsText, row->m_DeathsText,
                               row->m_PingText})
        EXPECT_EQ(t->fontSize, 21) << t->gameObject().name();
    // A row made now takes the touch layout, and its desktop one is still the template's.
    GameObject& copy = world->Instantiate(*hud->m_TeamContentItem, {}, {},
                                          &hud->m_Team1ScoreContent->transform());
    copy.SetActive(true);
    auto* copied = copy.GetComponent<r_PlayerListItem>();
    EXPECT_EQ(copied->m_PlayerNameText->fontSize, 21);

    TapKey(KeyCode::Tab);  // the menu hides with the touch layout on
    ASSERT_FALSE(hud->m_MainMenuTab->activeSelf());
    // Cleared while the menu is hidden and a frame is run, so the desktop layout must be back by
    // the time the menu is opened again.
    ui.touchControlAreas.clear();
    Run(1);
    TapKey(KeyCode::Tab);
    ASSERT_TRUE(hud->m_MainMenuTab->activeSelf());
    EXPECT_EQ(panel(), deskPanel);
    EXPECT_EQ(cell(), deskCell);
    EXPECT_EQ(row->m_PlayerNameText->fontSize, 14);
    EXPECT_EQ(row->m_KillsText->fontSize, 12);
    EXPECT_EQ(copied->m_PlayerNameText->fontSize, 14);
    EXPECT_EQ(copied->m_PingText->GetComponent<RectTransform>()->anchoredPosition,
              hud->m_TeamContentItem->GetComponent<r_PlayerListItem>()
                  ->m_PingText->GetComponent<RectTransform>()->anchoredPosition);
}

// Nine rows in team 1's list: the desk shows eight, the phone six; the rest wait behind the
// header's arrow, and the wheel or the arrow bring them in. No drawn row leaves the list's box
// or reaches the buttons.
TEST_F(GameUi, ATeamListLongerThanItsBoxShowsWholeRowsAndScrolls) {
    Enter("TDM");
    auto& ui = UiSystem::Of(*world);
    GameObject& list = *hud->m_Team1ScoreContent;
    // These rows are made straight from the template and belong to no player. The local player's
    // own row is in the spectators' list and does not add to the nine.
    for (int i = 0; i < 9; ++i)
        world->Instantiate(*hud->m_TeamContentItem, {}, {}, &list.transform()).SetActive(true);
    auto* window = list.GetComponent<ScrollRect>();
    ASSERT_NE(window, nullptr);
    struct Case {
        const char* shape;
        Vector2 screen;
        bool touch;
        int shown;
    };
    for (Case c : {Case{"desk", {1280, 720}, false, 8}, Case{"phone", {1560, 720}, true, 6}}) {
        SCOPED_TRACE(c.shape);
        world->screen().width = int(c.screen.x), world->screen().height = int(c.screen.y);
        ui.touchControlAreas.clear();
        if (c.touch) ui.touchControlAreas = {{1315, 355, 90, 90}};
        // The desk case ends scrolled down, so the phone case has to be put back to the first row
        // before its rows are counted.
        window->SetFirstRow(0);
        Run(1);
        // Collects the rows whose image is drawn, in child order, skipping children that are not
        // player rows. Along the way it checks that each lies wholly inside the list's box and
        // ends above the join button; y grows downwards, so a row's yMax is its lower edge.
        auto drawn = [&] {
            std::vector<GameObject*> out;
            const UiRect box = list.GetComponent<RectTransform>()->ScreenRect(c.screen);
            const float bar =
                hud->m_JoinTeam1Button->GetComponent<RectTransform>()->ScreenRect(c.screen).y;
            for (Transform* child : list.transform().children()) {
                GameObject& row = child->gameObject();
                if (!row.GetComponent<r_PlayerListItem>()) continue;
                if (!row.GetComponent<Image>()->isActiveAndEnabled()) continue;
                const UiRect r = row.GetComponent<RectTransform>()->ScreenRect(c.screen);
                EXPECT_TRUE(r.y >= box.y && r.yMax() <= box.yMax() && r.yMax() <= bar)
                    << row.name() << " at " << r.y;
                out.push_back(&row);
            }
            return out;
        };
        const auto top = drawn();
        ASSERT_EQ(int(top.size()), c.shown);
        EXPECT_TRUE(window->moreBelow->activeSelf());
        EXPECT_FALSE(window->moreAbove->activeSelf());
        const UiRect box = list.GetComponent<RectTransform>()->ScreenRect(c.screen);
        // The wheel acts where the pointer is, so the point is taken inside the box: 20 in from
        // its left edge and halfway down. One notch of -1 moves the list by one row.
        UiPointer(*world).ScrollWheel({box.x + 20, box.y + box.height / 2}, {0, -1});
        Run(1);
        EXPECT_EQ(window->firstRow(), 1);
        EXPECT_EQ(drawn().front(), top.at(1));
        const UiRect mark = window->moreBelow->GetComponent<RectTransform>()->ScreenRect(c.screen);
        // More taps than needed. After the wheel the first row is 1; the desk is already at its
        // end, 9 - 8 = 1, and the phone needs two more to reach 9 - 6 = 3. The surplus taps must
        // not scroll past the last row.
        for (int i = 0; i < 5; ++i)
            UiPointer(*world).Tap({mark.x + mark.width / 2, mark.y + mark.height / 2});
        Run(1);
        EXPECT_EQ(window->firstRow(), 9 - c.shown) << "the last row at the box's foot";
        EXPECT_FALSE(window->moreBelow->activeSelf());
        EXPECT_TRUE(window->moreAbove->activeSelf());
    }
}

TEST_F(GameUi, TheFirstPauseKeyInAFreshRoomClosesTheMenuAndTheFeedIsDrawnOnlyWithoutIt) {
    Enter("TDM");
    auto* feed = match->GetComponent<WhoKilledWho>();
    ASSERT_NE(feed, nullptr);
    EXPECT_TRUE(feed->covered) << "the menu of a fresh room lies over the feed's place";
    TapKey(KeyCode::Tab);
    EXPECT_FALSE(hud->m_MainMenuTab->activeSelf());
    EXPECT_FALSE(match->isPaused);
    EXPECT_FALSE(feed->covered);
    TapKey(KeyCode::Tab);
    EXPECT_TRUE(hud->m_MainMenuTab->activeSelf());
    Run(1);
    EXPECT_TRUE(feed->covered);
}

TEST_F(GameUi, EachModeShowsItsScoreLines) {
    struct Case {
        const char* mode;
        bool one, two, three;
    };
    // Team modes show a line for each side and the free-for-all modes only the third. Zombies
    // pairs the first with the third, and Wave Survival shows none because it has its own panel.
    for (Case c : {Case{"DM", false, false, true}, Case{"TDM", true, true, false},
                   Case{"Zombies", true, false, true}, Case{"GunGame", false, false, true},
                   Case{"Wave Survival", false, false, false}}) {
        SCOPED_TRACE(c.mode);
        // Each mode gets a client of its own, so nothing shown for one mode can carry over into
        // the next.
        Enter(c.mode);
        EXPECT_EQ(Shown(hud->m_Team1ScoreText), c.one);
        EXPECT_EQ(Shown(hud->m_Team2ScoreText), c.two);
        EXPECT_EQ(Shown(hud->m_Team3ScoreText), c.three);
        EXPECT_EQ(hud->m_WaveModeUIParent->activeSelf(), std::string(c.mode) == "Wave Survival");
    }
}

TEST_F(GameUi, ScoreLinesFollowTheRoomsScoresAndTheOwnKills) {
    Enter("TDM");
    Network& net = Network::Of(*world);
    // The room property is the source of the team score: 3 with the limit of 20 reads "(3/20)",
    // and team 2, never set, reads 0.
    net.SetRoomCustomProperty(std::string(keys::room::Team1Score), 3);
    Run(3);
    EXPECT_EQ(hud->m_Team1ScoreText->text, "Team_1:  (3/20)");
    EXPECT_EQ(hud->m_Team2ScoreText->text, "Team_2:  (0/20)");
    Enter("DM");
    // Asks for the network again because net belongs to the World that the second Enter replaced.
    // In this mode the third line shows the player's own kills, not a team score.
    Network::Of(*world).SetPlayerCustomProperty(std::string(keys::player::Kills), 7);
    Run(3);
    EXPECT_EQ(hud->m_Team3ScoreText->text, "Score:  (7/20)");
}

TEST_F(GameUi, InDeathmatchARowMovesToTheFreeForAllListOnTheNextRefresh) {
    Enter("DM");
    // The button for team 1 is used, yet the row must end up in the free-for-all list: in this
    // mode the list follows the mode and not the team joined.
    hud->m_JoinTeam1Button->Click();
    world->Step(kDt);
    EXPECT_EQ(RowList(), hud->m_TeamFFAContent.Get());
    EXPECT_TRUE(hud->m_TeamFFAContent->activeSelf());
}

TEST_F(GameUi, TheKillThatReachesTheLimitShowsVictoryUntilTheRoundRestarts) {
    Enter("DM");
    hud->m_JoinTeam1Button->Click();
    Run(20);
    EXPECT_FALSE(hud->m_WinLoseParent->activeSelf());
    // Exactly the limit that Enter gave the room, so reaching it is enough to win; it need not be
    // passed. The check before it shows that the panel was not already up.
    Network::Of(*world).SetPlayerCustomProperty(std::string(keys::player::Kills), 20);
    Run(20);
    EXPECT_TRUE(hud->m_WinLoseParent->activeSelf());
    EXPECT_TRUE(hud->m_VictoryPanel->activeSelf());
    EXPECT_FALSE(hud->m_LosePanel->activeSelf());
    hud->ShowLose(true);  // a loser's client shows the other panel
    EXPECT_TRUE(hud->m_LosePanel->activeSelf());
    // Called directly, so the test need not wait for the round to restart; hiding the parent takes
    // both panels with it.
    hud->ResetWinLose();
    EXPECT_FALSE(hud->m_WinLoseParent->activeSelf());
}

TEST_F(GameUi, ANameFromTheNetworkIsShownPlainAndCut) {
    // The nickname is 15 characters of tag and 60 letters, 75 in all, of which at most 27 may
    // remain on the row.
    Enter("TDM", "<color=#FF0000>" + std::string(60, 'w'));
    Run(2);
    ASSERT_EQ(hud->m_Players.size(), 1u);
    Text* name = hud->m_Players[0].myContentItem->m_PlayerNameText.Get();
    EXPECT_FALSE(name->supportRichText);
    EXPECT_EQ(name->PlainText().rfind("<color=#FF0000>", 0), 0u);  // the tag reads as typed
    EXPECT_LE(name->text.size(), 24u + 3u);
}

TEST_F(GameUi, OddCallsAndMissingWidgetsChangeNothingAndBreakNothing) {
    Enter("TDM");
    std::string before = hud->m_Team1ScoreText->text;
    // Team numbers run from 1 to 3, so 0 and 4 are the nearest values outside the range; both must
    // be ignored.
    hud->SetTeamScoreText(0, 1, 2, "X");
    hud->SetTeamScoreText(4, 1, 2, "X");
    EXPECT_EQ(hud->m_Team1ScoreText->text, before);
    // Asking to join the spectators spawns no character. The two calls after it name no listed
    // player, so the one real row must survive them.
    hud->JoinTeam(TeamTitles::Spectators);
    EXPECT_EQ(match->Player.Get(), nullptr);
    hud->RemovePlayerFromList(nullptr);
    hud->CleanupUI("nobody");
    EXPECT_EQ(hud->m_Players.size(), 1u);
    // A second HUD without a single widget takes over and survives every call.
    auto& bare = world->CreateGameObject("BareHud").AddComponent<r_GameUIController>();
    Run(2);
    EXPECT_EQ(r_GameUIController::instance(*world), &bare);
    bare.SetupGameMode("TDM");
    bare.SetTeamScoreText(1, 1, 2, "X");
    bare.SetLeadingPlayer("Ann");
    bare.SetPlayerAmmo(false, 1, 2);
    bare.SetPlayerHealth(50);
    bare.SetWeaponSelection("Kestrel");
    bare.ShowWin(true);
    // Joining still yields a character, since Player belongs to the match controller and not to
    // the HUD's widgets.
    bare.JoinTeam(TeamTitles::Team1);
    Run(3);
    EXPECT_NE(match->Player.Get(), nullptr);
    EXPECT_TRUE(bare.m_Players.empty());  // no template, no rows
}

}  // namespace
