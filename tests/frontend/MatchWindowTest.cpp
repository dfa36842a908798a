// A whole team match in a window under Xvfb, as the player sees it: the in-room menu on entering
// as a spectator, the join through its button, the fight against three simulated players with
// the score lines moving, the round's panel at the kill limit, and the next round in the phone
// shape with the touch controls. Each picture is checked for the widgets at the rectangles the
// UI gives them, and for something drawn there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "VirtualDisplay.h"
#include "frontend/FrontendApp.h"
#include "frontend/TouchControls.h"
#include "game/autoplay/Autoplay.h"
#include "game/common/GameKeys.h"
#include "game/hud/r_GameUIController.h"
#include "game/hud/r_InGameUI.h"
#include "game/hud/r_PlayerListItem.h"
#include "game/hud/SniperScope.h"
#include "game/match/RoomMultiplayerMenu.h"
#include "game/weapons/WeaponManager.h"
#include "game/weapons/WhoKilledWho.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiPointer.h"
#include "platform/ui/Text.h"
#include "tests/game/autoplay/MatchClients.h"

namespace fs = std::filesystem;
using namespace vx;
using vx::test::Png;
using vx::test::Read;
using vx::test::VirtualDisplay;

// The GL driver, X and D-Bus keep allocations past exit that are not ours.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

const auto* const kDisplay = ::testing::AddGlobalTestEnvironment(new VirtualDisplay);

// The room's limit: a short round; the sanitizer build, many times slower and there to find
// memory faults, plays to the first kill.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kKills = 1;
#else
constexpr int kKills = 2;
#endif
constexpr int kStepsPerDrawn = 15;  // game frames per drawn frame: software drawing is the cost
constexpr double kMaxRound = 240;   // seconds of game time before the test gives up on a round

bool Bright(const unsigned char* c) {
    return c[0] > 200 && c[1] > 200 && c[2] > 200;
}

// Letters inside the rectangle: pixels far from the colour of its top-left corner, which is the
// widget's background (the text widgets here are coloured, dimmed or white).
bool LettersIn(const Png& p, const UiRect& r) {
    const int x0 = std::max(0, int(r.x) + 1), y0 = std::max(0, int(r.y) + 1);
    if (x0 >= p.width || y0 >= p.height) return false;
    for (int y = y0; y < std::min(p.height, int(r.yMax())); ++y)
        for (int x = x0; x < std::min(p.width, int(r.xMax())); ++x)
            if (p.Difference(x, y, x0, y0) > 150) return true;
    return false;
}

// Relative luminance of a drawn pixel, as contrast ratios are reckoned.
double Luminance(const unsigned char* c) {
    auto lin = [](unsigned char v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c[0]) + 0.7152 * lin(c[1]) + 0.0722 * lin(c[2]);
}

// The contrast of the letters in the rectangle against its background: the pixel a few in from
// the top-left corner against the one that differs most from it.
double ContrastIn(const Png& p, const UiRect& r) {
    const int x0 = std::max(0, int(r.x) + 3), y0 = std::max(0, int(r.y) + 3);
    const int x1 = std::min(p.width, int(r.xMax()) - 3), y1 = std::min(p.height, int(r.yMax()) - 3);
    if (x0 >= x1 || y0 >= y1) return 0;
    const double back = Luminance(p.At(x0, y0));
    double best = back;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (double l = Luminance(p.At(x, y)); std::abs(l - back) > std::abs(best - back))
                best = l;
    return (std::max(back, best) + 0.05) / (std::min(back, best) + 0.05);
}

// The crosshair's left bar, somewhere left of the centre on whatever lies behind.
bool CrosshairIn(const Png& p) {
    for (int x = p.width / 2 - 240; x < p.width / 2 - 10; ++x)
        if (Bright(p.At(x, p.height / 2))) return true;
    return false;
}

UiRect RectOf(const GameObject& go, Vector2 screen) {
    return go.GetComponent<RectTransform>()->ScreenRect(screen);
}

struct Circle {
    std::string name;
    glm::vec2 centre;
    float radius;
};

// The touch buttons and the stick where the frontend draws them for this screen.
std::vector<Circle> TouchButtons(World& w) {
    TouchControls touch;
    touch.LoadLayout(w.prefs());
    touch.SetScreenSize(w.screen().width, w.screen().height);
    std::vector<Circle> out;
    for (const TouchControl& c : touch.controls())
        if (c.kind != TouchKind::Look)
            out.push_back({c.name, touch.ScreenCenter(c), touch.ScreenRadius(c)});
    return out;
}

void ExpectClearOfTouch(const std::vector<Circle>& buttons, const UiRect& r, const char* what) {
    for (const Circle& c : buttons) {
        const float nx = std::clamp(c.centre.x, r.x, r.xMax());
        const float ny = std::clamp(c.centre.y, r.y, r.yMax());
        EXPECT_GT(std::hypot(c.centre.x - nx, c.centre.y - ny), c.radius)
            << what << " lies under the touch control " << c.name;
    }
}

std::string TeamOf(World& w) {
    return Network::Of(w).player().customProperties
        .Get<std::string>(std::string(game::keys::player::TeamName)).value_or("");
}

class MatchWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!VirtualDisplay::problem.empty()) GTEST_SKIP() << VirtualDisplay::problem;
        setenv("DISPLAY", VirtualDisplay::display.c_str(), 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const char* keep = std::getenv("VX_SHOTS_DIR");
        dir_ = keep ? fs::path(keep)
                    : fs::temp_directory_path() / ("vx-match-" + std::to_string(getpid()));
        keep_ = keep != nullptr;
        fs::create_directories(dir_);
    }
    void TearDown() override {
        if (!keep_) fs::remove_all(dir_);
    }

    // Three simulated players in a team deathmatch, each joined through its own menu.
    void FillRoom() {
        settings_.map = "Outpost";
        settings_.mode = "TDM";
        settings_.kills = kKills;
        settings_.maxBots = 0;  // players only: the fight is theirs
        int seed = 11;
        for (const char* name : {"Ann", "Bob", "Cid"}) {
            World& peer = room_.Connect(name);
            ASSERT_TRUE(room_.Enter(peer, settings_)) << name;
            game::Autoplay::Attach(peer, seed++, /*armed=*/true).JoinThroughMenu("");
            ASSERT_TRUE(room_.StepUntil([&] { return TeamOf(peer) != "Spectators"; }, 5)) << name;
        }
    }

    // Draws the frame the player's World just stepped to a file and reads it back.
    Png Shoot(FrontendApp& app, const char* file) {
        std::string error;
        fs::path out = dir_ / file;
        EXPECT_TRUE(app.Capture(out.string(), error)) << error;
        return Read(out);
    }

    game::RoomSettings settings_;
    vx::testing::MatchClients room_{21};
    fs::path dir_;
    bool keep_ = false;
};

// What the pictures are checked for, on the player's World as it was drawn.
struct Checks {
    World& w;
    game::r_GameUIController& hud;
    Vector2 screen() const { return {float(w.screen().width), float(w.screen().height)}; }
    UiRect Rect(const GameObject& go) const { return RectOf(go, screen()); }

    void Menu(const Png& p, bool touch) const {
        ASSERT_EQ(p.width, w.screen().width);
        ASSERT_TRUE(hud.m_MainMenuTab->activeSelf());
        const UiRect join1 = Rect(hud.m_JoinTeam1Button->gameObject());
        const UiRect join2 = Rect(hud.m_JoinTeam2Button->gameObject());
        // The buttons' own colours (lighter when locked): team 1 blue, team 2 red.
        const unsigned char* blue = p.At(int(join1.x + 4), int(join1.y + 4));
        EXPECT_GT(blue[2], blue[0] + 40) << "team 1's button";
        const unsigned char* red = p.At(int(join2.x + 4), int(join2.y + 4));
        EXPECT_GT(red[0], red[2] + 40) << "team 2's button";
        EXPECT_TRUE(LettersIn(p, join1) && LettersIn(p, join2)) << "their labels";
        // Every player's row in its list, its name and numbers written; on a phone at the size
        // of the HUD's other texts, and each number whole on one line.
        EXPECT_EQ(hud.m_Players.size(), 4u);
        const auto buttons = touch ? TouchButtons(w) : std::vector<Circle>{};
        for (const game::Players& e : hud.m_Players) {
            auto* row = e.myContentItem.Get();
            ASSERT_NE(row, nullptr) << e.pl.nickname;
            for (const Ref<Text>& t :
                 {row->m_PlayerNameText, row->m_KillsText, row->m_DeathsText, row->m_PingText}) {
                const UiRect r = Rect(t->gameObject());
                EXPECT_TRUE(LettersIn(p, r)) << e.pl.nickname << " " << t->gameObject().name();
                EXPECT_GE(ContrastIn(p, r), 4.5) << e.pl.nickname << " " << t->gameObject().name();
                if (touch) {
                    EXPECT_GE(t->fontSize, 21) << t->gameObject().name();
                }
            }
            if (touch) ExpectClearOfTouch(buttons, Rect(row->gameObject()), "a player's row");
        }
        EXPECT_FALSE(CrosshairIn(p)) << "the crosshair over the menu's lists";
        const UiRect panel = Rect(*hud.m_MainMenuTab);
        EXPECT_GE(panel.y, 0);
        EXPECT_LE(panel.yMax(), p.height);
        if (!touch) return;
        ExpectClearOfTouch(buttons, panel, "the in-room menu");
        for (const Ref<Button>& b : {hud.m_JoinTeam1Button, hud.m_JoinTeam2Button,
                                     hud.m_ResumeButton, hud.m_LeaveRoomButton})
            ExpectClearOfTouch(buttons, Rect(b->gameObject()), b->gameObject().name().c_str());
    }

    // A full room: each side's list draws whole rows only, inside its box, the panel and above
    // the buttons, clear of the touch controls; the rows it cannot hold wait under its mark.
    void FullMenu(const Png& p, bool touch) const {
        ASSERT_TRUE(hud.m_MainMenuTab->activeSelf());
        EXPECT_EQ(hud.m_Players.size(), 16u);
        const UiRect panel = Rect(*hud.m_MainMenuTab);
        const float bar = Rect(hud.m_JoinTeam1Button->gameObject()).y;
        const auto buttons = touch ? TouchButtons(w) : std::vector<Circle>{};
        for (const Ref<GameObject>& list : {hud.m_Team1ScoreContent, hud.m_Team2ScoreContent}) {
            const auto* window = list->GetComponent<ScrollRect>();
            ASSERT_NE(window, nullptr);
            const UiRect box = Rect(*list);
            int rows = 0, drawn = 0;
            for (const game::Players& e : hud.m_Players) {
                auto* row = e.myContentItem.Get();
                if (!row || row->transform().parent() != &list->transform()) continue;
                ++rows;
                if (!row->GetComponent<Image>()->isActiveAndEnabled()) {
                    EXPECT_FALSE(row->m_PlayerNameText->isActiveAndEnabled()) << e.pl.nickname;
                    continue;
                }
                ++drawn;
                const UiRect r = Rect(row->gameObject());
                EXPECT_TRUE(r.y >= box.y && r.yMax() <= box.yMax() && r.yMax() <= panel.yMax())
                    << e.pl.nickname << " out of its list";
                EXPECT_LE(r.yMax(), bar) << e.pl.nickname << " over the buttons";
                EXPECT_TRUE(LettersIn(p, Rect(row->m_PlayerNameText->gameObject())))
                    << e.pl.nickname;
                if (touch) ExpectClearOfTouch(buttons, r, "a player's row");
            }
            EXPECT_EQ(rows, 8) << list->name();
            EXPECT_EQ(drawn, std::min(rows, window->RowsShown())) << list->name();
            const bool more = rows > drawn + window->firstRow();
            ASSERT_EQ(window->moreBelow->activeSelf(), more) << list->name();
            ASSERT_EQ(window->moreAbove->activeSelf(), window->firstRow() > 0) << list->name();
            for (const Ref<GameObject>& mark : {window->moreAbove, window->moreBelow}) {
                if (!mark->activeSelf()) continue;
                const UiRect m = Rect(*mark);
                bool white = false;
                for (int y = int(m.y); y < int(m.yMax()) && !white; ++y)
                    for (int x = int(m.x); x < int(m.xMax()) && !white; ++x)
                        white = Bright(p.At(x, y));
                EXPECT_TRUE(white) << mark->name() << " of " << list->name();
                if (touch) ExpectClearOfTouch(buttons, m, "a list's mark");
            }
        }
    }

    // The kill feed's place for its most lines, and the words of the lines it shows.
    void Feed(const Png& p, bool touch) const {
        auto* feed = w.FindObjectOfType<game::WhoKilledWho>();
        ASSERT_NE(feed, nullptr);
        const UiRect area = game::WhoKilledWho::FeedArea(w);
        EXPECT_GE(area.x, 0);
        if (touch) ExpectClearOfTouch(TouchButtons(w), area, "the kill feed");
        if (!feed->whoKillWho.empty()) {
            UiRect lines = area;
            lines.height *= float(feed->whoKillWho.size()) / game::WhoKilledWho::kMaxLines;
            EXPECT_TRUE(LettersIn(p, lines)) << "the feed's lines";
            for (std::size_t i = 0; i < feed->whoKillWho.size(); ++i) {
                const float step = area.height / game::WhoKilledWho::kMaxLines;
                const UiRect line{area.x, area.y + step * float(i), area.width, step};
                EXPECT_GE(ContrastIn(p, line), 4.5) << "feed line " << i;
            }
        }
    }

    void Hud(const Png& p, bool touch) const {
        ASSERT_TRUE(hud.m_PlayerPanel->activeInHierarchy());
        EXPECT_FALSE(hud.m_MainMenuTab->activeSelf());
        EXPECT_TRUE(LettersIn(p, Rect(hud.m_PlayerAmmoText->gameObject()))) << "the ammunition";
        EXPECT_TRUE(LettersIn(p, Rect(hud.m_PlayerHealthText->gameObject()))) << "the health";
        const GameObject& line1 = hud.m_Team1ScoreText->transform().parent()->gameObject();
        const GameObject& line2 = hud.m_Team2ScoreText->transform().parent()->gameObject();
        EXPECT_TRUE(line1.activeInHierarchy() && line2.activeInHierarchy()) << "both teams' lines";
        EXPECT_TRUE(LettersIn(p, Rect(hud.m_Team1ScoreText->gameObject())));
        EXPECT_TRUE(LettersIn(p, Rect(hud.m_Team2ScoreText->gameObject())));
        EXPECT_TRUE(CrosshairIn(p)) << "the crosshair";
        Feed(p, touch);
        if (!touch) return;
        const auto buttons = TouchButtons(w);
        ExpectClearOfTouch(buttons, Rect(*hud.m_PlayerPanel), "the weapon and health panel");
        ExpectClearOfTouch(buttons, Rect(line1), "team 1's score line");
        ExpectClearOfTouch(buttons, Rect(line2), "team 2's score line");
        if (auto* kills = w.FindObjectOfType<game::r_InGameUI>()) {
            const GameObject& line = kills->m_KillsTargetText->transform().parent()->gameObject();
            ExpectClearOfTouch(buttons, Rect(line), "the kills line");
        }
    }

    void Scope(const Png& p, const GameObject& model) const {
        EXPECT_FALSE(model.activeSelf()) << "the rifle's model hides behind the scope";
        // The scope picture keeps its shape, so a wide screen shows the scene beside it.
        const UiRect scope = game::SniperScope::ScopeRect(p.width, p.height);
        const unsigned char* corner = p.At(int(scope.x) + 40, 40);
        EXPECT_LT(corner[0] + corner[1] + corner[2], 30) << "black outside the lens";
        const unsigned char* lens = p.At(p.width / 2 + 60, p.height / 2 - 60);
        EXPECT_GT(lens[0] + lens[1] + lens[2], 120) << "the scene through the lens";
    }

    void RoundEnd(const Png& p, bool won, bool touch) const {
        const GameObject& panel = won ? *hud.m_VictoryPanel : *hud.m_LosePanel;
        ASSERT_TRUE(panel.activeInHierarchy());
        EXPECT_FALSE((won ? *hud.m_LosePanel : *hud.m_VictoryPanel).activeSelf());
        const UiRect r = Rect(panel);
        const unsigned char* c = p.At(int(r.x + 6), int(r.y + 6));
        if (won) {
            EXPECT_GT(c[1], c[0]) << "the victory panel's green";
        } else {
            EXPECT_GT(c[0], c[1]) << "the defeat panel's red";
        }
        EXPECT_TRUE(LettersIn(p, r)) << "its word";
        Feed(p, touch);  // the kill that ended the round
        if (touch) ExpectClearOfTouch(TouchButtons(w), r, "the round's panel");
    }
};

TEST_F(MatchWindow, ASpectatorJoinsThroughTheMenuFightsAndSeesTheRoundEndAtDeskAndPhoneShape) {
    FillRoom();
    World& you = room_.Connect("You");
    ASSERT_TRUE(room_.Enter(you, settings_));
    game::Autoplay& autoplay = game::Autoplay::Attach(you, 5, /*armed=*/true);
    autoplay.JoinThroughMenu("Team_1");  // wanted, but two against one locks it
    ScriptedInput hand;                  // the pause key and the aim button, as a person presses
    you.input().AddSource(&hand);
    auto* hud = game::r_GameUIController::instance(you);
    auto* match = you.Instance<game::RoomMultiplayerMenu>().Get();
    ASSERT_TRUE(hud && match);
    const Checks check{you, *hud};

    // Picks up the scoped rifle and presses aim; true once it is aimed and the scope is up.
    Ref<game::WeaponScript> rifle;
    auto aimRifle = [&]() -> bool {
        auto* manager = you.FindObjectOfType<game::WeaponManager>();
        if (!manager || !match->Player.Get() || manager->allWeapons.size() <= 4) return false;
        game::WeaponScript* r = manager->allWeapons[4].Get();
        if (!r) return false;
        if (r->aimed) return true;
        if (manager->index != 4) {
            if (auto* held = manager->allWeapons.at(manager->index).Get())
                held->gameObject().SetActive(false);
            manager->index = 4;
            manager->TakeFirstWeapon(r->gameObject());
        } else if (r->canAim) {
            hand.Tap(KeyCode::Mouse1);
        }
        rifle = Ref(r);
        return false;
    };
    auto rifleModel = [&]() -> GameObject* {
        Transform* m = rifle ? rifle->transform().Find("Model") : nullptr;
        return m ? &m->gameObject() : nullptr;
    };

    // Round one at 1280 x 720: the menu, the join, the HUD, the scope, the fight, the panel.
    enum class Desk { Menu, Joining, Hud, Scope, Fight, End } desk = Desk::Menu;
    std::string scoresAtHud, scoresAtEnd;
    double joinedAt = 0, endedAt = 0;
    int aimTries = 0;
    const double deskStart = you.time().time;
    FrontendOptions f;
    f.window.width = 1280, f.window.height = 720;
    f.onFrame = [&](FrontendApp& app, long frame) {
        room_.Step(vx::testing::MatchClients::kFrame, &you);
        const std::string scores =
            hud->m_Team1ScoreText->text + " " + hud->m_Team2ScoreText->text;
        switch (desk) {
            case Desk::Menu:
                if (frame < 2) break;  // the rows and labels of the first passes
                EXPECT_EQ(TeamOf(you), "Spectators");
                check.Menu(Shoot(app, "menu-1280x720.png"), false);
                desk = Desk::Joining;
                break;
            case Desk::Joining:
                if (!match->Player.Get()) break;
                EXPECT_EQ(TeamOf(you), "Team_2") << "the only side the balance rule left open";
                EXPECT_EQ(autoplay.teamMenu()->joinsPressed(), 1);
                joinedAt = you.time().time;
                desk = Desk::Hud;
                break;
            case Desk::Hud:
                if (you.time().time < joinedAt + 0.75 || !match->Player.Get()) break;  // raised
                check.Hud(Shoot(app, "hud-1280x720.png"), false);
                scoresAtHud = scores;
                desk = Desk::Scope;
                break;
            case Desk::Scope:
                if (!aimRifle()) {
                    if (++aimTries > 120) ADD_FAILURE() << "the rifle never came to the eye";
                    if (aimTries > 120) desk = Desk::Fight;
                    break;
                }
                if (GameObject* model = rifleModel())
                    check.Scope(Shoot(app, "scope-1280x720.png"), *model);
                hand.Tap(KeyCode::Mouse1);  // down again, back to the fight
                desk = Desk::Fight;
                break;
            case Desk::Fight:
                if (!hud->m_WinLoseParent->activeSelf()) break;
                endedAt = you.time().time;
                desk = Desk::End;
                break;
            case Desk::End:
                if (you.time().time < endedAt + 0.3) break;
                scoresAtEnd = scores;
                check.RoundEnd(Shoot(app, "round-end-1280x720.png"),
                               hud->m_VictoryPanel->activeSelf(), false);
                return false;
        }
        if (you.time().time - deskStart > kMaxRound) {
            ADD_FAILURE() << "the round did not end in " << kMaxRound << " s; scores " << scores;
            return false;
        }
        // Between pictures the match runs on, drawn every few game frames; the menu is pictured
        // before the simulated player has read it.
        const int steps = desk == Desk::Menu ? 1 : kStepsPerDrawn;
        for (int i = 1; i < steps; ++i) room_.Step(vx::testing::MatchClients::kFrame);
        return true;
    };
    {
        FrontendApp app(you);
        std::string error;
        ASSERT_TRUE(app.Open(f, error)) << error;
        ASSERT_EQ(app.Run(), 0);
    }
    ASSERT_EQ(desk, Desk::End) << "the desk window stopped early";
    // The score lines moved from nothing to the limit.
    EXPECT_NE(scoresAtHud.find("(0/" + std::to_string(kKills) + ")"), std::string::npos)
        << scoresAtHud;
    EXPECT_NE(scoresAtEnd.find("(" + std::to_string(kKills) + "/" + std::to_string(kKills) + ")"),
              std::string::npos)
        << scoresAtEnd;
    const auto fought = autoplay.summary().gunner;
    ASSERT_TRUE(fought.has_value());
    EXPECT_GT(fought->bursts, 0) << "the player fired";

    // Round two in the phone shape: the panel still up, the restart, the HUD, the menu opened
    // with the pause key and closed again with resume, the scope.
    enum class Phone { End, Restart, Hud, Menu, Resumed, Scope } phone = Phone::End;
    double restartedAt = 0;
    aimTries = 0;
    rifle = {};
    const double phoneStart = you.time().time;
    FrontendOptions g;
    g.window.width = 1560, g.window.height = 720;
    g.touchControls = true;
    g.onFrame = [&](FrontendApp& app, long frame) {
        room_.Step(vx::testing::MatchClients::kFrame, &you);
        switch (phone) {
            case Phone::End:
                if (frame < 3) break;
                check.RoundEnd(Shoot(app, "round-end-phone.png"), hud->m_VictoryPanel->activeSelf(),
                               true);
                phone = Phone::Restart;
                break;
            case Phone::Restart:
                if (hud->m_WinLoseParent->activeSelf() || !match->Player.Get()) break;
                EXPECT_EQ(TeamOf(you), "Team_2") << "the next round keeps the side";
                restartedAt = you.time().time;
                phone = Phone::Hud;
                break;
            case Phone::Hud:
                if (you.time().time < restartedAt + 0.75 || !match->Player.Get()) break;
                check.Hud(Shoot(app, "hud-phone.png"), true);
                hand.Tap(KeyCode::Tab);
                phone = Phone::Menu;
                break;
            case Phone::Menu:
                if (!hud->m_MainMenuTab->activeSelf()) break;
                check.Menu(Shoot(app, "menu-phone.png"), true);
                phone = Phone::Resumed;
                break;
            case Phone::Resumed:
                // The simulated player reads the menu and taps resume.
                if (hud->m_MainMenuTab->activeSelf()) break;
                EXPECT_FALSE(match->isPaused);
                phone = Phone::Scope;
                break;
            case Phone::Scope:
                if (!aimRifle()) {
                    if (++aimTries > 120) ADD_FAILURE() << "the rifle never came to the eye";
                    if (aimTries > 120) return false;
                    break;
                }
                if (GameObject* model = rifleModel())
                    check.Scope(Shoot(app, "scope-phone.png"), *model);
                return false;
        }
        if (you.time().time - phoneStart > 30) {
            ADD_FAILURE() << "the phone window's steps took over 30 s of game time";
            return false;
        }
        for (int i = 1; i < kStepsPerDrawn; ++i) room_.Step(vx::testing::MatchClients::kFrame);
        return true;
    };
    {
        FrontendApp app(you);
        std::string error;
        ASSERT_TRUE(app.Open(g, error)) << error;
        ASSERT_EQ(app.Run(), 0);
    }
    EXPECT_EQ(autoplay.teamMenu()->joinsPressed(), 1) << "resume is not a join";
    you.input().RemoveSource(&hand);
}

// Sixteen in a team match, eight a side: the lists hold what fits and scroll the rest in.
TEST_F(MatchWindow, AFullRoomsListsKeepTheirRowsInsideThePanelAtDeskAndPhoneShape) {
    settings_.map = "Outpost";
    settings_.mode = "TDM";
    settings_.kills = kKills;
    settings_.maxBots = 0;
    World& you = room_.Connect("You");
    ASSERT_TRUE(room_.Enter(you, settings_));
    // Fifteen who only sit in the room on their sides: their rows are all this needs of them.
    const std::string roomName = game::OnlineRoomName(settings_.map, settings_.mode);
    for (int i = 0; i < 15; ++i) {
        World& peer = room_.Connect("Peer" + std::to_string(i));
        Network& net = Network::Of(peer);
        ASSERT_TRUE(net.JoinRoom(roomName));
        ASSERT_TRUE(room_.StepUntil([&] { return net.inRoom(); }, 5)) << i;
        net.SetPlayerCustomProperty(std::string(game::keys::player::TeamName),
                                    i < 8 ? "Team_1" : "Team_2");
    }
    auto* hud = game::r_GameUIController::instance(you);
    auto* match = you.Instance<game::RoomMultiplayerMenu>().Get();
    ASSERT_TRUE(hud && match);
    ASSERT_TRUE(room_.StepUntil([&] { return hud->m_Players.size() == 16u; }, 5));
    hud->m_JoinTeam2Button->Click();  // eight against seven: the smaller side
    ASSERT_TRUE(room_.StepUntil([&] { return match->Player.Get() != nullptr; }, 5));
    ScriptedInput hand;
    you.input().AddSource(&hand);
    hand.Tap(KeyCode::Tab);
    ASSERT_TRUE(room_.StepUntil([&] { return hud->m_MainMenuTab->activeSelf(); }, 2));
    const Checks check{you, *hud};

    auto window = [&](int width, bool touch, const std::function<bool(FrontendApp&, long)>& at) {
        FrontendOptions f;
        f.window.width = width, f.window.height = 720;
        f.touchControls = touch;
        f.onFrame = [&](FrontendApp& app, long frame) {
            room_.Step(vx::testing::MatchClients::kFrame, &you);
            return frame < 3 || at(app, frame);
        };
        FrontendApp app(you);
        std::string error;
        ASSERT_TRUE(app.Open(f, error)) << error;
        ASSERT_EQ(app.Run(), 0);
    };
    window(1280, false, [&](FrontendApp& app, long) {
        check.FullMenu(Shoot(app, "menu-full-1280x720.png"), false);
        return false;
    });
    // On a phone the list holds fewer rows: two taps on team 1's mark bring its last two in.
    auto* team1 = hud->m_Team1ScoreContent->GetComponent<ScrollRect>();
    bool scrolled = false;
    window(1560, true, [&](FrontendApp& app, long) {
        if (!scrolled) {
            check.FullMenu(Shoot(app, "menu-full-phone.png"), true);
            EXPECT_LT(team1->RowsShown(), 8) << "the phone's list holds every row";
            const UiRect m = RectOf(*team1->moreBelow, {1560, 720});
            for (int i = 0; i < 2; ++i) UiPointer(you).Tap({m.x + m.width / 2, m.y + m.height / 2});
            scrolled = true;
            return true;
        }
        EXPECT_EQ(team1->firstRow(), 8 - team1->RowsShown());
        check.FullMenu(Shoot(app, "menu-full-phone-scrolled.png"), true);
        return false;
    });
    you.input().RemoveSource(&hand);
}

}  // namespace
