// The shipped "Main" scene driven through its widgets as a player would (taps and typing on the
// UI input path): two clients on one in-process service; one names itself, picks a character
// and a weapon, creates a protected room, the other finds it, is refused with a wrong password
// and joins with the right one; both land in the map with what they chose.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "game/GameSetup.h"
#include "game/common/MatchEventLog.h"
#include "game/common/m_PrefsHandler.h"
#include "game/lobby/ConnectMenu.h"
#include "game/lobby/r_MenuUIController.h"
#include "game/match/MatchLauncher.h"
#include "game/profile/r_PlayerWeaponHelper.h"
#include "net/server/RoomService.h"
#include "net/transport/InProcessEndpoint.h"
#include "net/transport/InProcessNetwork.h"
#include "platform/engine/SceneManager.h"
#include "platform/net/Network.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiPointer.h"
#include "tests/TempPath.h"

using namespace vx;

namespace {

// Runs the service, the network and all clients on simulated time: Step moves now_ by one frame,
// passes messages on, updates the service and steps each World, so nothing waits on a real clock.
// Widgets are reached by their path in the scene; Tap and TypeInto send input to the centre of a
// widget and then run frames. An answer from the service takes further frames, so StepUntil has to
// see its effect before the next widget is used.
constexpr float kFrame = 1.0f / 50;
constexpr Vector2 kScreen{1280, 720};

class MainMenu : public ::testing::Test {
protected:
    MainMenu() : net_(7) {
        serviceEndpoint_ = net_.CreateEndpoint("service");
        service_ = std::make_unique<net::RoomService>(net::ServiceSettings{}, *serviceEndpoint_);
    }
    // Worlds go first, because each was given a plain pointer to its endpoint as transport.
    ~MainMenu() override {
        worlds_.clear();
        endpoints_.clear();
    }

    // Adds a client with its own endpoint and seed (100, 101, 102 in order of creation) and loads
    // the menu scene. Worlds and endpoints are held by unique_ptr, so the returned reference stays
    // valid when later clients make the vectors grow.
    World& Client(const std::string& name) {
        endpoints_.push_back(net_.CreateEndpoint("client-" + name));
        game::ClientOptions o;
        o.name = name;
        o.seed = 100 + worlds_.size();
        o.logToConsole = false;
        o.network.serverAddress = "service";
        o.network.transport = endpoints_.back().get();
        worlds_.push_back(game::CreateGameWorld(o));
        World& w = *worlds_.back();
        w.screen().width = static_cast<int>(kScreen.x);
        w.screen().height = static_cast<int>(kScreen.y);
        EXPECT_TRUE(w.sceneManager().LoadSceneNow("Main"));
        return w;
    }

    // The order within a frame matters: messages due by now reach the service before it updates,
    // and the second AdvanceTo for the same time gives what it just sent a chance to arrive before
    // the Worlds step.
    void Step(int frames = 1) {
        for (int f = 0; f < frames; ++f) {
            now_ += kFrame;
            net_.AdvanceTo(now_);
            service_->Update(now_);
            net_.AdvanceTo(now_);
            for (auto& w : worlds_) w->Step(kFrame);
        }
    }
    // The condition is tested before each frame and once more after the last. 600 frames are 12
    // simulated seconds, 400 are 8.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames && !done(); ++i) Step();
        return done();
    }

    // Throws when the path leads to no active object, which ends the test with the path in the
    // message instead of a null pointer being used.
    static GameObject& Object(World& w, const std::string& path) {
        GameObject* go = w.Find(path);
        if (!go) throw std::runtime_error("no active object " + path);
        return *go;
    }
    void Tap(World& w, const std::string& path) {
        auto* rt = Object(w, path).GetComponent<RectTransform>();
        UiPointer(w).Tap(rt->ScreenRect(kScreen).center());
        Step(2);
    }
    // The tap gives the field the focus and 40 backspaces empty it, so an empty text simply clears
    // the field.
    void TypeInto(World& w, const std::string& path, const std::string& text) {
        Tap(w, path);
        UiPointer(w).Type(std::string(40, '\b') + text);
        Step();
    }
    static std::string TextOf(World& w, const std::string& path) {
        return Object(w, path).GetComponent<Text>()->text;
    }
    static std::string Status(World& w) { return TextOf(w, "Canvas/Status"); }
    // Without a room or the key it returns an empty NetValue, so a comparison fails instead of
    // following a null pointer.
    static NetValue RoomProp(World& w, const char* key) {
        auto room = Network::Of(w).room();
        const NetValue* v = room ? room->customProperties.Find(key) : nullptr;
        return v ? *v : NetValue();
    }
    // Asks for both the state and the visible panel, since the taps that follow need the panel's
    // widgets to be active.
    static bool InLobbyPanel(World& w) {
        auto* menu = game::r_MenuUIController::instance(w).Get();
        return menu && menu->m_State == game::MenuState::Lobby && w.Find("Canvas/Main/LobbyPan");
    }

    net::InProcessNetwork net_;
    std::unique_ptr<net::InProcessEndpoint> serviceEndpoint_;
    std::unique_ptr<net::RoomService> service_;
    std::vector<std::unique_ptr<net::InProcessEndpoint>> endpoints_;
    std::vector<std::unique_ptr<World>> worlds_;
    double now_ = 0;
};

// The steps build on each other: Ann's choices in the menu are checked again in the map at the
// end, and Bob can only join once her room is listed. Ann, Cy and Bob all stay connected
// throughout, and each Step moves all three.
TEST_F(MainMenu, OnePlayerCreatesAProtectedRoomThroughTheMenuAndAnotherFindsAndJoinsIt) {
    World& ann = Client("Ann");
    ASSERT_TRUE(StepUntil([&] { return InLobbyPanel(ann); })) << Status(ann);
    TypeInto(ann, "Canvas/Profile/PlayerName", "Ann");
    EXPECT_EQ(game::m_PrefsHandler::GetString(ann, "PlayerName"), "Ann");

    // Loadout and character: a second team-1 character and the rank-0 "Talon"; a locked
    // weapon shows the rank popup and stays out.
    Tap(ann, "Canvas/Profile/Characters");
    // The list fills over several frames; waiting for Loading to go as well means that it is
    // complete and no button is replaced under the tap.
    ASSERT_TRUE(StepUntil([&] {
        return ann.Find("Canvas/CharacterPanel/Team1List/Swat__SpecialForce_02") &&
               !ann.Find("Canvas/CharacterPanel/Loading");
    }));
    Tap(ann, "Canvas/CharacterPanel/Team1List/Swat__SpecialForce_02");
    EXPECT_EQ(game::m_PrefsHandler::GetString(ann, "Player1"), "Swat__SpecialForce_02");
    Tap(ann, "Canvas/CharacterPanel/Loadout/Gun08");
    Tap(ann, "Canvas/CharacterPanel/Loadout/Gun04");
    EXPECT_EQ(TextOf(ann, "Canvas/CharacterPanel/RankPopup/Message"),
              "You need rank 3 You can use shop to level up!");
    auto& guns = game::r_PlayerWeaponHelper::instance(ann)->m_PlayerSelectedGuns;
    // Gun08 is appended behind the three starting guns, while the tap on Gun04 left the list as it
    // was.
    EXPECT_EQ(guns, (std::vector<std::string>{"[WEP01]", "[WEP02]", "[WEP03]", "[WEP08]"}));
    Tap(ann, "Canvas/CharacterPanel/RankPopup/Ok");
    Tap(ann, "Canvas/CharacterPanel/Close");
    ASSERT_TRUE(StepUntil([&] { return ann.Find("Canvas/CharacterPanel/Team1List/Player1") == nullptr; }));

    Tap(ann, "Canvas/Main/LobbyPan/CreateRoom");
    Tap(ann, "Canvas/Main/CreateServerPan/ModeRow/ModeButton");
    Tap(ann, "Canvas/Main/CreateServerPan/ModeList/Item0");  // DM
    EXPECT_EQ(TextOf(ann, "Canvas/Main/CreateServerPan/ModeRow/ModeButton/Text"), "DM");
    Tap(ann, "Canvas/Main/CreateServerPan/MapRow/MapRight");
    EXPECT_EQ(TextOf(ann, "Canvas/Main/CreateServerPan/MapRow/MapValue"), "Dockyard");
    Tap(ann, "Canvas/Main/CreateServerPan/KillsRow/KillsRight");
    Tap(ann, "Canvas/Main/CreateServerPan/BotsRow/BotsLeft");
    TypeInto(ann, "Canvas/Main/CreateServerPan/RoomName", "Den");
    TypeInto(ann, "Canvas/Main/CreateServerPan/CRPassword", "pw");
    // The labels are read before Continue closes the panel. Comparing the room's properties with
    // these texts checks that the room gets what the player saw, whatever values the scene offers.
    const std::string kills = TextOf(ann, "Canvas/Main/CreateServerPan/KillsRow/KillsValue");
    const std::string bots = TextOf(ann, "Canvas/Main/CreateServerPan/BotsRow/BotsValue");
    Tap(ann, "Canvas/Main/CreateServerPan/Continue");
    ASSERT_TRUE(StepUntil([&] { return ann.sceneManager().activeSceneName() == "Dockyard"; }))
        << Status(ann);
    EXPECT_EQ(Network::Of(ann).room()->name, "Den: DM");
    EXPECT_EQ(Network::Of(ann).nickname(), "Ann [1]");
    EXPECT_EQ(RoomProp(ann, "MapName"), NetValue("Dockyard"));
    EXPECT_EQ(RoomProp(ann, "RoundKills"), NetValue(std::stoi(kills)));
    // The bot limit is stored as an 8-bit value, so the expected number needs the same type.
    EXPECT_EQ(RoomProp(ann, "MaxZombies"), NetValue(static_cast<std::uint8_t>(std::stoi(bots))));

    // A second, open room, so the list has rows to lay out.
    World& cy = Client("Cy");
    ASSERT_TRUE(StepUntil([&] { return InLobbyPanel(cy); }));
    game::RoomSettings open;
    open.map = "Royale";
    // Cy's room is made by a direct call without a password; its form in the menu is already
    // covered by Ann. It is listed as "Side: DM", so these settings have DM as their default mode.
    ASSERT_TRUE(game::ConnectMenu::instance(cy)->CreateRoom("Cy", "Side", open));

    World& bob = Client("Bob");
    ASSERT_TRUE(StepUntil([&] { return InLobbyPanel(bob); }));
    TypeInto(bob, "Canvas/Profile/PlayerName", "Bob");
    // The rows share the name ServerRow, so this path reaches the first one: Den while both rooms
    // are listed, Side once the search has hidden Den.
    const std::string row = "Canvas/Main/LobbyPan/List/Content/ServerRow";
    ASSERT_TRUE(StepUntil([&] { return bob.Find(row) != nullptr; }, 400));
    EXPECT_EQ(TextOf(bob, row + "/Name"), "Den: DM");
    EXPECT_EQ(TextOf(bob, row + "/Players"), "Players: 1/8");
    EXPECT_NE(bob.Find(row + "/Lock"), nullptr);
    ASSERT_TRUE(StepUntil([&] {
        return Object(bob, "Canvas/Main/LobbyPan/List/Content").transform().children().size() == 2;
    }, 400));
    EXPECT_EQ(TextOf(bob, "Canvas/Main/LobbyPan/RoomsCount"), "Rooms : 2");
    // Counts the players in rooms, Ann and Cy; Bob is still in the lobby and not included.
    EXPECT_EQ(TextOf(bob, "Canvas/Main/LobbyPan/PlayersCount"), "Players : 2");
    {
        auto rows = Object(bob, "Canvas/Main/LobbyPan/List/Content").transform().children();
        auto y = [&](Transform* t) {
            return t->gameObject().GetComponent<RectTransform>()->ScreenRect(kScreen).y;
        };
        EXPECT_NE(y(rows[0]), y(rows[1])) << "rows drawn on top of each other";
    }

    // The search keeps the rooms whose name holds the text, in any case, until the next refresh.
    TypeInto(bob, "Canvas/Main/LobbyPan/Search", "SIDE");
    Tap(bob, "Canvas/Main/LobbyPan/Refresh");
    Step();
    // "SIDE" matches "Side: DM" without regard to case, and Den drops out of the list. Clearing
    // the field afterwards brings both rows back without another tap on Refresh.
    ASSERT_EQ(Object(bob, "Canvas/Main/LobbyPan/List/Content").transform().children().size(), 1u);
    EXPECT_EQ(TextOf(bob, row + "/Name"), "Side: DM");
    TypeInto(bob, "Canvas/Main/LobbyPan/Search", "");
    Step();
    ASSERT_EQ(Object(bob, "Canvas/Main/LobbyPan/List/Content").transform().children().size(), 2u);
    ASSERT_EQ(TextOf(bob, row + "/Name"), "Den: DM");  // the list keeps the service's order
    Tap(bob, row);  // no password typed: said at once, nothing sent
    EXPECT_NE(Status(bob).find("type its password"), std::string::npos) << Status(bob);
    TypeInto(bob, "Canvas/Main/LobbyPan/Password", "nope");
    Tap(bob, row);
    // The refusal comes from the service, so it takes some frames, unlike the missing password
    // above, which the menu reports by itself.
    ASSERT_TRUE(StepUntil([&] { return Status(bob).find("wrong password") != std::string::npos; }))
        << Status(bob);
    EXPECT_FALSE(Network::Of(bob).inRoom());
    TypeInto(bob, "Canvas/Main/LobbyPan/Password", "pw");
    // The row has to be there again after the refused join before it can be tapped.
    ASSERT_TRUE(StepUntil([&] { return bob.Find(row) != nullptr; }, 400));
    Tap(bob, row);
    ASSERT_TRUE(StepUntil([&] { return bob.sceneManager().activeSceneName() == "Dockyard"; }))
        << Status(bob);
    // Gives the join time to reach Ann's client, whose player list is checked next.
    Step(10);
    EXPECT_EQ(Network::Of(ann).playerList().size(), 2u);
    EXPECT_EQ(Network::Of(bob).nickname(), "Bob [1]");

    // Ann spawns with the character and the loadout she chose in the menu.
    auto events = test::TempPath("vx-main-menu-events.jsonl");
    // Opened before the spawn, since the character is read back from the event that the spawn
    // writes.
    ASSERT_TRUE(game::MatchEventLog::Of(ann).Open(events.string()));
    std::string error;
    ASSERT_TRUE(game::SpawnIntoMatch(ann, "Dockyard", "Team_1", error)) << error;
    Step(5);
    EXPECT_NE(ann.FindWithTag("Player"), nullptr);
    std::ifstream in(events);
    std::string line, spawned;
    // The log holds one JSON object per line; if there were several spawn events, the last one
    // would count.
    while (std::getline(in, line))
        if (auto j = nlohmann::json::parse(line); j["type"] == "spawn") spawned = j["template"];
    EXPECT_EQ(spawned, "Characters/Team1/Swat__SpecialForce_02");
    std::filesystem::remove(events);
    EXPECT_TRUE(game::r_PlayerWeaponHelper::instance(ann)->ContainsGun("[WEP08]"));
    EXPECT_FALSE(game::r_PlayerWeaponHelper::instance(ann)->ContainsGun("[WEP04]"));
}

}  // namespace
