// The profile side of the lobby: the level rule, the create panel's selectors, the loadout
// buttons, the character slots, and first-start and restart values in a real preference file.
#include <gtest/gtest.h>

#include <filesystem>

#include "LobbyFixture.h"
#include "game/common/m_PrefsHandler.h"
#include "game/lobby/m_CharacterSlots.h"
#include "game/lobby/r_MenuGunSelection.h"
#include "game/lobby/r_MenuUIController.h"
#include "game/profile/RegisterProfileComponents.h"
#include "game/profile/r_PlayerWeaponHelper.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiSystem.h"
#include "tests/TempPath.h"

using namespace vx;
using namespace vx::testing;
using game::m_PrefsHandler;
using game::SelectionalWeapons;

namespace {

// Runs the lobby's profile components in small worlds and compares what they show with what they
// leave in the preferences. SetUpUi adds the UI and profile registrations on top of the lobby's,
// before a test adds such components. The tests follow one pattern: store preferences, add
// components, set their fields, then step the world, because the components read the store and
// write their defaults while frames run. A world made by the fixture starts with a fresh profile;
// the last test builds its own worlds on an SQLite file to cross a restart.
class LobbyProfile : public LobbyRoom {
protected:
    static void SetUpUi(World& w) {
        SetUpLobby(w);
        RegisterUiComponents(w.registry());
        game::RegisterProfileComponents(w.registry());
        InstallUi(w);
    }
    World& UiClient(const std::string& name = "Ann") { return AddWorld(name, SetUpUi); }

    static game::ConnectMenu& LobbyWithLevels(World& w) {
        auto& lobby = w.CreateGameObject("Lobby").AddComponent<game::ConnectMenu>();
        // The rows are level 1 at 0 kills, 2 at 100, 3 at 200, 4 at 300 and 5 at 500. The last
        // step is 200 wide, so 499 kills is still one short of the top.
        for (int i = 0; i < 5; ++i) lobby.Level.push_back({i + 1, i == 4 ? 500 : i * 100});
        return lobby;
    }
};

// Each row stores kills and a level in a world of its own and expects one result both in MyLevel
// and in the preferences. With 499 kills and level 2 the table would already allow level 4, as 300
// is met, yet the level stays 2: kills count only against the last row.
TEST_F(LobbyProfile, TheTopLevelComesFromKillsAtOrPastItsRequirement) {
    struct Case {
        int kills, level, expect;
        const char* what;
    } cases[] = {
        {500, 2, 5, "kills on the top requirement"},
        {501, 2, 5, "kills past it (two kills in one match step over it)"},
        {499, 2, 2, "one short: only rewards raise the level below the top"},
        {0, 5, 5, "at the top the level stays"},
        {9999, 7, 7, "a level above the table is never lowered"},
    };
    for (const Case& c : cases) {
        World& w = Client(c.what);
        m_PrefsHandler::SetInt(w, "Kills", c.kills);
        m_PrefsHandler::SetInt(w, "Level", c.level);
        auto& lobby = LobbyWithLevels(w);
        w.Step(kFrame);
        w.Step(kFrame);
        EXPECT_EQ(lobby.MyLevel, c.expect) << c.what;
        EXPECT_EQ(m_PrefsHandler::GetInt(w, "Level"), c.expect) << c.what;
    }
    // No table at all: the stored level stands, the first read writes 1.
    World& bare = Client("bare");
    auto& lobby = bare.CreateGameObject("Lobby").AddComponent<game::ConnectMenu>();
    bare.Step(kFrame);
    EXPECT_EQ(lobby.MyLevel, 1);
    EXPECT_EQ(lobby.maxLevel(), 1);
    EXPECT_EQ(bare.prefs().GetInt(m_PrefsHandler::Key("Level")), 1);
}

// Each selector is a position in a list, and ChosenRoom turns the positions into values. A default
// position past the end counts as the last one: 10 becomes 2 in {4, 8, 12}, which gives 12
// players.
TEST_F(LobbyProfile, SelectorsWrapClampTheirDefaultsAndStoreWhatIsShown) {
    World& w = UiClient();
    auto& menu = w.CreateGameObject("Menu").AddComponent<game::r_MenuUIController>();
    menu.MaxPlayersNormal = {4, 8, 12};
    menu.MaxPlayersSurvival = {2, 4};
    menu.MaxBotsNormal = {0, 2, 4};
    menu.MaxBotsSurvival = {10, 20};
    menu.MaxKills = {10, 20, 30};
    menu.MaxMaps = {{"TestMap", ""}, {"Royale", ""}};
    // The defaults of a fresh component point past these short lists.
    w.Step(kFrame);
    menu.SetGameMode("TDM");
    EXPECT_EQ(menu.ChosenRoom().maxPlayers, 12);  // default 10, clamped to the last entry
    EXPECT_EQ(menu.ChosenRoom().kills, 30);
    menu.ChangePlayers(true);
    EXPECT_EQ(menu.ChosenRoom().maxPlayers, 4);  // wraps from the last to the first
    menu.ChangePlayers(false);
    EXPECT_EQ(menu.ChosenRoom().maxPlayers, 12);  // and back
    // Steps from 30 round to 10, so the 30 expected after the mode switch can only come from the
    // reset.
    menu.ChangeKills(true);
    menu.SetGameMode("GunGame");
    EXPECT_EQ(menu.ChosenRoom().kills, 30);  // a mode switch resets to the defaults
    menu.SetGameMode("Zombies");
    // The bot limit stored is the normal list's entry, which is what the panel shows.
    EXPECT_EQ(menu.ChosenRoom().maxBots, 4);
    // This mode reads the survival lists: the defaults land on their last entries, 4 of {2, 4} and
    // 20 of {10, 20}, where the normal lists would give 12 and 4.
    menu.SetGameMode("Wave Survival");
    game::RoomSettings wave = menu.ChosenRoom();
    EXPECT_EQ(wave.maxPlayers, 4);
    EXPECT_EQ(wave.maxBots, 20);
    RoomOptions o = game::OnlineRoomOptions(wave);
    // RoundKills is a fixed number in this mode and not an entry of MaxKills, whose largest is 30.
    EXPECT_EQ(*o.customRoomProperties.Find("RoundKills"), NetValue(9999999));
    EXPECT_EQ(*o.customRoomProperties.Find("MaxZombies"), NetValue(std::uint8_t{20}));
    EXPECT_EQ(menu.GetGunsAllowed(),
              "[WEP01][WEP02][WEP03][WEP04][WEP05][WEP06][WEP07][WEP08][WEP09][WEP10]");
    // Empty lists are no fault either.
    auto& bare = w.CreateGameObject("Bare").AddComponent<game::r_MenuUIController>();
    w.Step(kFrame);
    bare.SetGameMode("DM");
    bare.ChangePlayers(true);
    bare.ChangeMap(false);
    EXPECT_EQ(bare.ChosenRoom().maxPlayers, 0);
}

// The helper holds the list of carried guns; a button adds or drops its own code there and keeps
// the choice under "[code]_Selected". A press has three outcomes before the rank-up: the default
// WEP01 stays, a carried gun is dropped, and a gun above the player's level opens the popup and
// leaves the list alone.
TEST_F(LobbyProfile, LoadoutButtonsKeepTheDefaultLockByRankAndRememberADroppedWeapon) {
    World& w = UiClient();
    w.CreateGameObject("Helper").AddComponent<game::r_PlayerWeaponHelper>();
    auto& lobby = LobbyWithLevels(w);
    auto& menu = w.CreateGameObject("Menu").AddComponent<game::r_MenuUIController>();
    GameObject& popup = w.CreateGameObject("Popup");
    popup.SetActive(false);
    menu.popupRank = Ref<GameObject>(&popup);
    // Builds a button with the children that r_MenuGunSelection works on. They exist before that
    // component is added, and code and rank are set before the first frame. m_LockIcon is not
    // assigned here, so the component has to find it itself.
    auto button = [&](SelectionalWeapons code, int rank) -> game::r_MenuGunSelection& {
        GameObject& go = w.CreateGameObject("Gun");
        go.AddComponent<Button>();
        for (const char* child : {"Rank", "Lock", "Selected"}) {
            GameObject& c = w.CreateGameObject(child, &go.transform());
            if (std::string(child) == "Rank") c.AddComponent<Text>(); else c.AddComponent<Image>();
        }
        auto& g = go.AddComponent<game::r_MenuGunSelection>();
        g.m_GunCode = code;
        g.m_LevelRequired = rank;
        return g;
    };
    auto& first = button(SelectionalWeapons::WEP01, 0);
    auto& second = button(SelectionalWeapons::WEP02, 0);
    auto& locked = button(SelectionalWeapons::WEP09, 3);
    w.Step(kFrame);
    auto& guns = game::r_PlayerWeaponHelper::instance(w)->m_PlayerSelectedGuns;
    EXPECT_EQ(guns, (std::vector<std::string>{"[WEP01]", "[WEP02]", "[WEP03]"}));
    EXPECT_EQ(w.prefs().GetInt(m_PrefsHandler::Key("[WEP09]_Selected")), 0);  // written when shown

    first.HandleAction();  // the default weapon is never dropped
    // WEP02 is one of the three starting guns, so this press drops it. The next press is refused,
    // because the level is 1 and WEP09 needs 3.
    second.HandleAction();
    locked.HandleAction();
    EXPECT_EQ(guns, (std::vector<std::string>{"[WEP01]", "[WEP03]"}));
    EXPECT_TRUE(popup.activeSelf());
    EXPECT_EQ(w.prefs().GetInt(m_PrefsHandler::Key("[WEP02]_Selected")), 0);
    EXPECT_TRUE(locked.m_LockIcon->gameObject().activeSelf());

    // Ranking up opens the lock on the next frame.
    m_PrefsHandler::SetInt(w, "Level", 3);
    w.Step(kFrame);
    w.Step(kFrame);
    EXPECT_EQ(lobby.MyLevel, 3);
    EXPECT_FALSE(locked.m_LockIcon->gameObject().activeSelf());
    locked.HandleAction();
    EXPECT_TRUE(game::r_PlayerWeaponHelper::instance(w)->ContainsGun("[WEP09]"));

    // A new helper (the next start) does not hand the dropped weapon back.
    World& again = AddWorld("again", SetUpUi);
    // Stored before the helper is created, so that it finds the choice when it starts. WEP03 has
    // no value stored by hand and is still carried: a missing value means the default, while a
    // stored 0 keeps the gun out.
    again.prefs().SetInt(m_PrefsHandler::Key("[WEP02]_Selected"), 0);
    again.CreateGameObject("Helper").AddComponent<game::r_PlayerWeaponHelper>();
    again.Step(kFrame);
    EXPECT_FALSE(game::r_PlayerWeaponHelper::instance(again)->ContainsGun("[WEP02]"));
    EXPECT_TRUE(game::r_PlayerWeaponHelper::instance(again)->ContainsGun("[WEP03]"));
}

// Covers the rebuild of the button lists, which takes more than one frame: once on opening, once
// restarted by refresh() while still running, and once after Pick. Team 2 gets two extra
// templates, of which Example must stay out of the list.
TEST_F(LobbyProfile, CharacterSlotsMarkThePickAndARebuildNeverDoublesTheButtons) {
    WriteTemplate("Characters/Team2/Example", [] {
        auto c = Character("Example");
        c["components"].push_back({{"type", "m_CharacterData"}});
        return c;
    }());
    WriteTemplate("Characters/Team2/_Terrorist_Scout", Character("_Terrorist_Scout"));
    WriteTemplate("Menu/CharacterButton",
                  {{"name", "CharacterButton"},
                   {"components", {{{"type", "RectTransform"}}, {{"type", "Image"}}, {{"type", "Button"}}}},
                   {"children",
                    {{{"name", "Icon"}, {"components", {{{"type", "RectTransform"}}, {{"type", "Image"}}}}},
                     {{"name", "Status"}, {"components", {{{"type", "RectTransform"}}, {{"type", "Text"}}}}},
                     {{"name", "Marker"}, {"components", {{{"type", "RectTransform"}}, {{"type", "Image"}}}}},
                     {{"name", "Name"}, {"components", {{{"type", "RectTransform"}}, {{"type", "Text"}}}}}}}});
    World& w = UiClient();
    game::ServerChose& regions = w.CreateGameObject("Regions").AddComponent<game::ServerChose>();
    GameObject& screen = w.CreateGameObject("Slots");
    // Kept inactive until the lists and the button template are set, so opening it later starts
    // the first rebuild with complete references.
    screen.SetActive(false);
    auto& slots = screen.AddComponent<game::m_CharacterSlots>();
    slots.team1_content = Ref<GameObject>(&w.CreateGameObject("T1"));
    slots.team2_content = Ref<GameObject>(&w.CreateGameObject("T2"));
    slots.team3_content = Ref<GameObject>(&w.CreateGameObject("T3"));
    slots.buttonTemplate = TemplateRef{"Menu/CharacterButton"};
    w.Step(kFrame);  // the region screen writes the fresh profile's defaults
    EXPECT_EQ(m_PrefsHandler::GetString(w, "Player2"), "Player2");
    // The key is "Char", the team number, then the character's name; 1 marks it as owned, which a
    // fresh profile has for its default character.
    EXPECT_EQ(m_PrefsHandler::GetInt(w, "Char2: Player2"), 1);
    (void)regions;

    screen.SetActive(true);  // opening starts one rebuild ...
    w.Step(kFrame);
    slots.refresh();  // ... and a second one cuts it short instead of adding to it
    for (int i = 0; i < 60 && slots.rebuilding(); ++i) w.Step(kFrame);
    ASSERT_FALSE(slots.rebuilding());
    // Sorted, because the order of the buttons is not under test; capitals sort before the
    // underscore, so Player2 comes first. Duplicates are kept, so a doubled button shows up as an
    // extra name.
    auto names = [&](const Ref<GameObject>& list) {
        std::vector<std::string> out;
        for (Transform* t : list->transform().children()) out.push_back(t->gameObject().name());
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(names(slots.team1_content), (std::vector<std::string>{"Player1", "Swat__SpecialForce_03"}));
    EXPECT_EQ(names(slots.team2_content), (std::vector<std::string>{"Player2", "_Terrorist_Scout"}));

    // The team index counts from 0, so 1 means team 2 and the pick is stored under Player2.
    slots.Pick(1, "_Terrorist_Scout");
    for (int i = 0; i < 60 && slots.rebuilding(); ++i) w.Step(kFrame);
    EXPECT_EQ(m_PrefsHandler::GetString(w, "Player2"), "_Terrorist_Scout");
    EXPECT_EQ(m_PrefsHandler::GetInt(w, "Char2: _Terrorist_Scout"), 1);
    // A missing button gives a text of its own, so it cannot pass for a character that is merely
    // not picked.
    auto status = [&](const std::string& name) {
        for (Transform* t : slots.team2_content->transform().children())
            if (t->gameObject().name() == name) return t->Find("Status")->gameObject().GetComponent<Text>()->text;
        return std::string("(no button)");
    };
    EXPECT_EQ(status("_Terrorist_Scout"), "YES");
    EXPECT_EQ(status("Player2"), "NO");
    EXPECT_EQ(names(slots.team2_content).size(), 2u);
}

// Plays two starts against one file and looks into it after each. A start has to fill in what is
// missing and keep what is there, so the second one may change the counter but not the name, the
// dropped gun or the character.
TEST_F(LobbyProfile, FirstStartAndRestartValuesInARealPreferenceFile) {
    auto dir = test::TempPath("vx-lobby-prefs");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "prefs.sqlite").string();
    // One start of the game. The World is local and the store was moved into it, so both are gone
    // before the file is opened for checking. play runs after two frames, when the defaults are
    // written, so its changes come on top of them.
    auto start = [&](const std::function<void(World&)>& play) {
        WorldOptions o;
        o.logToConsole = false;
        o.contentDir = contentDir_.string();
        o.prefs = SqlitePreferenceStore::Open(file, nullptr);
        World w(std::move(o));
        SetUpUi(w);
        GameObject& lobby = w.CreateGameObject("Lobby");
        lobby.AddComponent<game::ConnectMenu>();
        lobby.AddComponent<game::ServerChose>();
        lobby.AddComponent<game::r_MenuUIController>();
        w.CreateGameObject("Helper").AddComponent<game::r_PlayerWeaponHelper>();
        w.Step(kFrame);
        w.Step(kFrame);
        if (play) play(w);
    };
    start([](World& w) {
        game::r_MenuUIController::instance(w)->SetPlayerName("Zoë");
        m_PrefsHandler::SetInt(w, "[WEP03]_Selected", 0);
        m_PrefsHandler::SetString(w, "Player1", "Swat__SpecialForce_03");
        w.Step(kFrame);
    });
    auto check = SqlitePreferenceStore::Open(file, nullptr);
    auto key = [](const char* k) { return m_PrefsHandler::Key(k); };
    // Counted per start and not per frame: three frames have run by now.
    EXPECT_EQ(check->GetInt(key("GamePlays")), 1);
    EXPECT_EQ(check->GetInt(key("Level")), 1);
    EXPECT_EQ(check->GetString(key("PlayerName")), "Zoë");
    EXPECT_EQ(check->GetInt(key("[WEP01]_Selected")), 1);
    EXPECT_EQ(check->GetInt(key("[WEP02]_Selected")), 1);
    EXPECT_EQ(check->GetInt(key("Char1: Player1")), 1);  // the default stays owned
    EXPECT_EQ(check->GetString(key("Player2")), "Player2");
    EXPECT_EQ(check->GetInt(key("Char3: Player3")), 1);
    check.reset();

    start(nullptr);  // the restart: counted again, nothing the player set is lost
    check = SqlitePreferenceStore::Open(file, nullptr);
    EXPECT_EQ(check->GetInt(key("GamePlays")), 2);
    EXPECT_EQ(check->GetString(key("PlayerName")), "Zoë");
    // A stored 0 is a choice and not a missing value, so the restart must not refill it with the
    // default.
    EXPECT_EQ(check->GetInt(key("[WEP03]_Selected")), 0);
    EXPECT_EQ(check->GetString(key("Player1")), "Swat__SpecialForce_03");
    check.reset();
    std::filesystem::remove_all(dir);
}

}  // namespace
