// The lobby with several Worlds on one in-process service: listing, creating, joining with and
// without the password, loading the map, regions, and every refusal leaving a working lobby.
#include <gtest/gtest.h>

#include "LobbyFixture.h"
#include "game/common/GameKeys.h"

using namespace vx;
using namespace vx::testing;
using Action = game::LobbyCommand::Action;

namespace {

// The test worlds, the network and the room service all come from the fixture, so each test starts
// with a service that has no rooms.
class LobbyFlow : public LobbyRoom {};

// Turns a listed property into text by the type it was stored with. A byte gets a prefix, so "byte
// 3" also proves that the bot limit travelled as a byte and not as an int; a missing key reads
// "(none)".
std::string Listed(const RoomInfo& r, const char* key) {
    const NetValue* v = r.customProperties.Find(key);
    if (!v) return "(none)";
    if (auto* s = v->Get<std::string>()) return *s;
    if (auto* i = v->Get<int>()) return std::to_string(*i);
    if (auto* b = v->Get<std::uint8_t>()) return "byte " + std::to_string(*b);
    return "(other)";
}

TEST_F(LobbyFlow, ARoomCreatedByOneIsListedByAnotherAndTheRightPasswordJoinsIt) {
    World& ann = Client("Ann");
    game::RoomSettings settings = TestRoom();
    settings.password = "s3cret";
    auto made = Run(ann, Action::Create, "Alpha", settings);
    ASSERT_TRUE(made.ok) << made.error;
    EXPECT_EQ(made.map, "TestMap");
    EXPECT_EQ(ann.sceneManager().activeSceneName(), "TestMap");
    // The lobby adds a suffix to the typed name, so the nickname on the network differs from the
    // name given in the command.
    EXPECT_EQ(Network::Of(ann).nickname(), "Ann [1]");

    World& bob = Client("Bob");
    auto listed = Run(bob, Action::List, "");
    ASSERT_TRUE(listed.ok) << listed.error;
    ASSERT_EQ(listed.rooms.size(), 1u);
    const RoomInfo& room = listed.rooms[0];
    // The mode is appended to the room's name by the lobby. Commands still use the bare "Alpha",
    // as the joins below do.
    EXPECT_EQ(room.name, "Alpha: TDM");
    EXPECT_EQ(room.maxPlayers, 6);
    EXPECT_TRUE(room.hasPassword);
    EXPECT_EQ(Listed(room, "MapName"), "TestMap");
    EXPECT_EQ(Listed(room, "GameMode"), "TDM");
    EXPECT_EQ(Listed(room, "RoundKills"), "30");
    EXPECT_EQ(Listed(room, "MaxZombies"), "byte 3");
    // The password never leaves the service: the listed key is empty or gone.
    EXPECT_NE(Listed(room, "Password"), "s3cret");
    EXPECT_NE(game::RoomTable(listed.rooms).find("locked"), std::string::npos);

    // The lambda is called on the spot to build settings that differ from the room's only in the
    // password.
    auto wrong = Run(bob, Action::Join, "Alpha", [] {
        auto s = TestRoom();
        s.password = "guess";
        return s;
    }());
    EXPECT_FALSE(wrong.ok);
    EXPECT_NE(wrong.error.find("wrong password"), std::string::npos) << wrong.error;
    EXPECT_FALSE(Network::Of(bob).inRoom());
    // The next line uses this pointer, so a lobby that did not survive the refusal must stop the
    // test here.
    ASSERT_NE(Lobby(bob), nullptr);  // still in a working lobby
    EXPECT_EQ(Lobby(bob)->status(), wrong.error);

    auto right = Run(bob, Action::Join, "Alpha", settings);
    ASSERT_TRUE(right.ok) << right.error;
    EXPECT_EQ(bob.sceneManager().activeSceneName(), "TestMap");
    // Bob's own join is complete by now; the extra steps give the news time to reach Ann's player
    // list.
    Step(5);
    EXPECT_EQ(Network::Of(ann).playerList().size(), 2u);
    EXPECT_TRUE(bob.isMessageQueueRunning);  // the map's controller started delivery again
    // What a host's status lines show of it.
    auto summaries = service_->RoomSummaries();
    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_EQ(summaries[0].info.name, "Alpha: TDM");
    EXPECT_TRUE(summaries[0].info.hasPassword);
    EXPECT_EQ(summaries[0].players, (std::vector<std::string>{"Ann [1]", "Bob [1]"}));
}

TEST_F(LobbyFlow, BackFromAMatchTheNewLobbyListsTheRoomsAgain) {
    World& ann = Client("Ann");
    // Ann is alone in "First", so it disappears when she leaves. That is why only Bob's room is
    // expected in her new list.
    ASSERT_TRUE(Run(ann, Action::Create, "First").ok);
    World& bob = Client("Bob");
    ASSERT_TRUE(Run(bob, Action::Create, "Second").ok);
    // Leaving ends the map and loads "Main"; its lobby starts with the client still connected.
    Network::Of(ann).LeaveRoom();
    // "Main" is written by the fixture and has no match controller, which makes it a place to
    // return to and not a map.
    ASSERT_TRUE(StepUntil([&] { return ann.sceneManager().activeSceneName() == "Main"; }));
    auto listed = Run(ann, Action::List, "");
    ASSERT_TRUE(listed.ok) << listed.error;
    ASSERT_EQ(listed.rooms.size(), 1u);
    EXPECT_EQ(listed.rooms[0].name, "Second: TDM");
}

TEST_F(LobbyFlow, TheOfflineMenuPlaysAMapInARoomOfOneAndRefusesAMissingOne) {
    World& w = Client("Solo");
    auto& lobby = w.CreateGameObject("Lobby").AddComponent<game::ConnectMenu>();
    // Has to be set before the first Step, or the lobby would start out by connecting to the
    // service.
    lobby.offlineLobby = true;
    w.Step(kFrame);
    // The map is looked up before anything else changes, so after the refusal the same lobby can
    // start a real map two calls later.
    EXPECT_FALSE(lobby.PlayOffline("Atlantis"));
    EXPECT_NE(lobby.failure().find("no map \"Atlantis\""), std::string::npos);
    EXPECT_FALSE(Network::Of(w).offlineMode());  // nothing was switched for it
    ASSERT_TRUE(lobby.PlayOffline("TestMap"));
    ASSERT_TRUE(StepUntil([&] { return w.sceneManager().activeSceneName() == "TestMap"; }));
    EXPECT_TRUE(Network::Of(w).offlineMode());
    EXPECT_EQ(RoomProp(w, "Map"), NetValue("TestMap"));
    // PlayOffline is given only a map, and the mode it then sets for the room is DM.
    EXPECT_EQ(RoomProp(w, "GameMode"), NetValue("DM"));
    EXPECT_TRUE(w.isMessageQueueRunning);
}

TEST_F(LobbyFlow, JoinOrCreateMakesTheRoomOnceAndJoinsItAfterwards) {
    World& ann = Client("Ann");
    ASSERT_TRUE(Run(ann, Action::JoinOrCreate, "Shared").ok);
    World& bob = Client("Bob");
    auto second = Run(bob, Action::JoinOrCreate, "Shared");
    ASSERT_TRUE(second.ok) << second.error;
    EXPECT_EQ(Network::Of(bob).room()->name, "Shared: TDM");
    // Two players in one room show that the second call joined it; a second creation would have
    // left Bob alone with a count of 1.
    EXPECT_EQ(Network::Of(bob).room()->playerCount, 2);
}

TEST_F(LobbyFlow, RefusedRequestsSayWhyAndLeaveAWorkingLobby) {
    World& ann = Client("Ann");
    auto full = TestRoom();
    // Ann fills this room by herself, which gives the "room is full" row something to be refused
    // by.
    full.maxPlayers = 1;
    ASSERT_TRUE(Run(ann, Action::Create, "Full", full).ok);
    World& bob = Client("Bob");
    ASSERT_TRUE(Run(bob, Action::List, "").ok);
    // Each row is one request that must fail. `says` is only a part of the expected message, so
    // the wording around it may change.
    struct Case {
        const char* what;
        Action action;
        std::string room, player, map, mode;
        const char* says;
    } cases[] = {
        {"a map nobody has", Action::Create, "Room", "Bob", "Atlantis", "TDM", "no map \"Atlantis\""},
        {"a menu scene as map", Action::Create, "Room", "Bob", "Main", "TDM", "no map \"Main\""},
        {"an unknown mode", Action::Create, "Room", "Bob", "TestMap", "CTF", "no game mode"},
        {"a name of invalid UTF-8", Action::Create, "Room", "B\xff\xfe", "TestMap", "TDM", "not valid text"},
        {"a name of control characters only", Action::Create, "Room", "\x01\x02", "TestMap", "TDM", "name is empty"},
        {"an empty room name", Action::Create, "  ", "Bob", "TestMap", "TDM", "room name is empty"},
        {"a full room", Action::Join, "Full", "Bob", "TestMap", "TDM", "room is full"},
        {"a room not listed", Action::Join, "Nowhere", "Bob", "TestMap", "TDM", "no room \"Nowhere\""},
    };
    // All rows run on the same client, one after another. A refusal that left the lobby in a bad
    // state would therefore also show in the rows after it.
    for (const Case& c : cases) {
        game::LobbyCommand cmd;
        cmd.action = c.action;
        // The command is filled by hand because the fixture's Run takes the player's name from the
        // World, while some rows need names no World has.
        cmd.name = c.player;
        cmd.room = c.room;
        cmd.settings = TestRoom(c.mode);
        // TestRoom always names the fixture's map, so the row's map has to be put in afterwards.
        cmd.settings.map = c.map;
        cmd.maxSeconds = 3;
        auto r = game::RunLobby(bob, cmd, Stepper());
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_NE(r.error.find(c.says), std::string::npos) << c.what << ": " << r.error;
        EXPECT_FALSE(Network::Of(bob).inRoom()) << c.what;
        EXPECT_TRUE(Network::Of(bob).connected()) << c.what;
    }
    // Nothing of the refused names reached the service.
    EXPECT_EQ(service_->FindRoom(0, "Room: TDM"), nullptr);

    // Closed, and gone between the list and the click.
    Network::Of(ann).SetRoomOpen(false);
    // Gives the closing time to reach the service before Bob asks to join.
    Step(10);
    ASSERT_NE(Lobby(bob), nullptr);
    // True means only that the request went out. The refusal arrives some frames later in
    // failure(), which is why the test steps until that text is filled.
    EXPECT_TRUE(Lobby(bob)->JoinRoom("Bob", "Full: TDM", ""));
    StepUntil([&] { return !Lobby(bob)->failure().empty(); });
    EXPECT_NE(Lobby(bob)->failure().find("closed"), std::string::npos) << Lobby(bob)->failure();
    Network::Of(ann).LeaveRoom();
    Step(10);
    // The new request has to clear the earlier failure. With the old text still there the wait
    // below would end at once and find "closed" in place of "no room".
    EXPECT_TRUE(Lobby(bob)->JoinRoom("Bob", "Full: TDM", ""));
    StepUntil([&] { return !Lobby(bob)->failure().empty(); });
    EXPECT_NE(Lobby(bob)->failure().find("no room"), std::string::npos) << Lobby(bob)->failure();
    EXPECT_TRUE(Network::Of(bob).connected());
}

TEST_F(LobbyFlow, NamesAreCleanedBeforeTheyGoOut) {
    World& ann = Client("Ann");
    game::LobbyCommand cmd;
    cmd.action = Action::Create;
    // The control characters are taken out of the middle and the end alike, leaving "Ann" before
    // the suffix is added.
    cmd.name = "An\x1bn\n";
    // The cut to 32 characters comes before the mode is appended, so a long name cannot push ":
    // TDM" off the end: 60 letters become 32 plus the suffix.
    cmd.room = std::string(60, 'R') + "\t";
    cmd.settings = TestRoom();
    cmd.maxSeconds = 3;
    auto r = game::RunLobby(ann, cmd, Stepper());
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(Network::Of(ann).nickname(), "Ann [1]");
    EXPECT_EQ(Network::Of(ann).room()->name, std::string(32, 'R') + ": TDM");
}

TEST_F(LobbyFlow, AJoinerOfARoomWithAnUnknownMapLeavesItAndIsBackInTheLobby) {
    // Made past the lobby, as an older or foreign client could.
    World& host = Connected("Host");
    RoomOptions o;
    // Only the map's name is given, and no content folder of the fixture has that map, so it
    // cannot be loaded after joining.
    o.customRoomProperties.Set("MapName", std::string("Atlantis"));
    Network::Of(host).CreateRoom("Odd: DM", o);
    StepUntil([&] { return Network::Of(host).inRoom(); });
    World& bob = Client("Bob");
    ASSERT_TRUE(Run(bob, Action::List, "").ok);
    // The service accepts this join, since the room exists and is open. The problem shows only
    // once Bob is in the room, so the lobby has to leave it again by itself.
    ASSERT_TRUE(Lobby(bob)->JoinRoom("Bob", "Odd: DM", ""));
    StepUntil([&] { return !Lobby(bob)->failure().empty(); });
    EXPECT_NE(Lobby(bob)->failure().find("\"Atlantis\" is not on this computer"), std::string::npos);
    StepUntil([&] { return !Network::Of(bob).inRoom(); });
    EXPECT_FALSE(Network::Of(bob).inRoom());
    // Joining pauses message delivery for the map's sake. With no map to switch it on again, the
    // lobby must do so itself, or no further reply would be delivered.
    EXPECT_TRUE(bob.isMessageQueueRunning);
    EXPECT_FALSE(Lobby(bob)->connectingToRoom);
    // Leaving a room does not put the client back among the room lists at once; that takes further
    // messages, so the test waits for it separately.
    StepUntil([&] { return Network::Of(bob).insideLobby(); });
    EXPECT_TRUE(Network::Of(bob).insideLobby());
}

TEST_F(LobbyFlow, ARegionSwitchWhileConnectedLandsInTheChosenRegion) {
    World& ann = Client("Ann");
    ASSERT_TRUE(Run(ann, Action::List, "").ok);
    EXPECT_EQ(Network::Of(ann).region(), 0);
    auto& regions = Lobby(ann)->gameObject().AddComponent<game::ServerChose>();
    // Has to equal the version the other test clients use, so that the new connection is made
    // under the same one.
    regions.GameVersion = kVersion;
    // Starts the switch and returns; the disconnect and the new connection take place over the
    // following frames, until switching() is false.
    regions.jp();
    // The lobby's reconnect gets every frame of the gap and must not take it.
    StepUntil([&] { return !regions.switching(); }, 300);
    EXPECT_TRUE(Network::Of(ann).connected());
    EXPECT_EQ(Network::Of(ann).region(), 3);
    ASSERT_TRUE(Lobby(ann)->CreateRoom("Ann", "East", TestRoom()));
    StepUntil([&] { return ann.sceneManager().activeSceneName() == "TestMap"; }, 300);
    // Looking in both regions shows that the room was really made in region 3, and not just that
    // the client reports that number.
    EXPECT_NE(service_->FindRoom(3, "East: TDM"), nullptr);
    EXPECT_EQ(service_->FindRoom(0, "East: TDM"), nullptr);

    // The scripted path: a fresh client asked for "au" gets there.
    World& bob = Client("Bob");
    auto r = Run(bob, Action::List, "", TestRoom(), 5);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(Network::Of(bob).region(), 5);
}

TEST_F(LobbyFlow, ALostConnectionIsSaidAndTheLobbyComesBackWhenTheServiceDoes) {
    // A short timeout makes the cut connection count as lost within the 400 steps allowed below.
    net_.SetDisconnectTimeout(1.0);
    World& ann = Client("Ann");
    ASSERT_TRUE(Run(ann, Action::List, "").ok);
    // Cuts the link between Ann, the first client, and the service without telling either side, so
    // the loss can be noticed only by the timeout. The same call with false restores it.
    net_.Partition("client-1", kService, true);
    ASSERT_TRUE(StepUntil([&] { return !Network::Of(ann).connected(); }, 400));
    // Waits for a reconnect that failed, so the status checked next belongs to a lobby already
    // trying to get back.
    StepUntil([&] { return Lobby(ann)->failedConnects() > 0; });
    EXPECT_NE(Lobby(ann)->status().find("connection lost"), std::string::npos) << Lobby(ann)->status();
    net_.Partition("client-1", kService, false);
    // The limit is generous because the wait between attempts grows with each failure, and a long
    // one may just have begun when the link returns.
    ASSERT_TRUE(StepUntil([&] { return Network::Of(ann).insideLobby(); }, 2000));
    // A success resets the count, so a later loss starts again with the shortest wait.
    EXPECT_EQ(Lobby(ann)->failedConnects(), 0);
    EXPECT_TRUE(Run(ann, Action::Create, "Back", TestRoom()).ok);
}

TEST_F(LobbyFlow, AFailedConnectionIsRetriedWithAGrowingDelayAndTheStateIsShown) {
    // Changed before the client is created, so its very first connection goes to an address where
    // nobody answers.
    serviceAddress_ = "nobody-listens";
    World& w = Client("Ann");
    auto& lobby = w.CreateGameObject("Lobby").AddComponent<game::ConnectMenu>();
    std::vector<double> gaps;
    double last = -1;
    int failures = 0;
    // The step limit ends the loop even if the lobby stops retrying; the size check after it then
    // reports that.
    for (int i = 0; i < 3000 && failures < 4; ++i) {
        Step();
        // The counter changes once per failed attempt, so each failure adds one gap: the planned
        // time of the next attempt minus the current time. Both are in unscaled time, which runs
        // on even when the game is frozen.
        if (lobby.failedConnects() != failures) {
            failures = lobby.failedConnects();
            gaps.push_back(lobby.nextConnectAt() - w.time().unscaledTime);
            EXPECT_NE(lobby.status().find("trying again in"), std::string::npos) << lobby.status();
            last = w.time().unscaledTime;
        }
    }
    // Four gaps are needed for the comparison below to mean anything; with one or none its loop
    // would pass without checking.
    ASSERT_EQ(gaps.size(), 4u) << "connections were not retried";
    // Each wait is longer than the one before (the spread is narrower than the doubling).
    for (std::size_t i = 1; i < gaps.size(); ++i) EXPECT_GT(gaps[i], gaps[i - 1]);
    EXPECT_GT(last, 0);
}

}  // namespace
