// Client session: paused delivery, the room view, clock and the player text.
#include <gtest/gtest.h>

#include <functional>

#include "RoomFixture.h"
#include "net/client/OfflineSession.h"
#include "net/client/PlayerText.h"

namespace vx::net::testing {
namespace {

class ClientSessionTest : public RoomFixture {
protected:
    // The service has to run before a test adds its first client. The offline and text tests
    // further down use plain TEST and need none of this.
    void SetUp() override { StartService(); }
};

TEST_F(ClientSessionTest, PausedDeliveryLosesAndReordersNothing) {
    auto& a = InRoom("a", "r");
    auto& b = InRoom("b", "r");
    b.paused = true;
    // The score is written before and after the twenty calls, so the final value also shows that
    // the two writes were applied in order: 5 must win over 0.
    a->SetRoomProperty("Team1Score", std::int32_t{0});
    for (int i = 0; i < 20; ++i) a->SendRpc(1, "c" + std::to_string(i), {}, RpcTarget::Others);
    a->SetRoomProperty("Team1Score", std::int32_t{5});
    StepFor(2.0);
    // Nothing drained yet: the room view still shows the old world.
    EXPECT_EQ(FindProperty(b->Room()->properties, "Team1Score"), nullptr);
    // Twenty calls and two property changes are waiting, so the queue holds more than the calls
    // alone.
    EXPECT_GT(b->PendingEvents(), 20u);
    b.paused = false;
    // One step after the pause drains the whole backlog, however long it grew.
    Step();
    ASSERT_EQ(b.Calls().size(), 20u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(b.Calls()[i], "c" + std::to_string(i));
    EXPECT_EQ(*FindProperty(b->Room()->properties, "Team1Score"), Value(std::int32_t{5}));
}

TEST_F(ClientSessionTest, ConnectionStatesHaveNames) {
    auto& c = AddClient("c");
    EXPECT_STREQ(c->StateName(), "Uninitialized");
    c->Connect(kServer, kVersion, 0);
    // Read before any step, because the five steps that follow are enough to complete the
    // connection and this state would be gone.
    EXPECT_STREQ(c->StateName(), "Connecting");
    Step(5);
    EXPECT_STREQ(c->StateName(), "Connected");
    c->JoinLobby();
    Step(5);
    EXPECT_STREQ(c->StateName(), "JoinedLobby");
    c->Disconnect();
    Step();
    EXPECT_STREQ(c->StateName(), "Disconnected");
}

// Out of the lobby the session keeps no list, so nothing of an old one can be merged into or
// shown again; the next list the service sends is the whole list.
TEST_F(ClientSessionTest, LeavingTheLobbyDropsTheRoomListAndTheNextListReplacesIt) {
    // This client is here to keep a room open for the list; the test never looks at it again.
    InRoom("a", "first");
    auto& c = Connected("c");
    auto names = [&] {
        std::vector<std::string> out;
        for (const RoomInfo& r : c->RoomList()) out.push_back(r.name);
        return out;
    };
    ASSERT_TRUE(c->JoinLobby());
    StepFor(0.5);
    ASSERT_EQ(names(), std::vector<std::string>{"first"});
    // Taken before leaving, so that emptying the list must itself move the list's revision. A
    // caller that watches the revision then learns that its copy is stale.
    const std::uint64_t listed = c->RoomListRevision();
    ASSERT_TRUE(c->LeaveLobby());
    EXPECT_TRUE(c->RoomList().empty());
    EXPECT_GT(c->RoomListRevision(), listed);
    InRoom("b", "second");
    StepFor(1.5);  // past the service's pace for lists
    EXPECT_TRUE(c->RoomList().empty()) << "no pushes outside the lobby";
    ASSERT_TRUE(c->JoinLobby());
    StepFor(0.5);
    // "first" was dropped on leaving and has not changed since. Its return shows that the service
    // sent the full list, not just the rooms that are new.
    EXPECT_EQ(names(), (std::vector<std::string>{"first", "second"}));
}

TEST_F(ClientSessionTest, ServerClockAndRoundTripFollowTheLink) {
    LinkConditions c;
    c.latency = 0.05;
    // Set before the client is added, so that its link is made with this latency.
    net_.SetDefaultConditions(c);
    auto& a = Connected("a");
    StepFor(3.0);
    // 0.05 s each way makes a round trip of 100 ms. The clock's tolerance of 0.03 s is tighter
    // than one leg, so a clock that ignored the travel time would be about 0.05 s behind and fail.
    EXPECT_NEAR(a->RoundTripMs(), 100.0, 25.0);
    EXPECT_NEAR(a->ServerTime(), now_, 0.03);
}

TEST_F(ClientSessionTest, NicknameChangesReachTheRoomAndOutlastTheirLeaving) {
    auto& a = InRoom("a", "r");
    auto& b = InRoom("b", "r");
    // The trailing spaces are deliberate: the other client must receive the nickname exactly as it
    // was set, with nothing trimmed.
    a->SetNickname("Quillbrand   ");
    Step(5);
    // Read while the client is still in the room, since the number is needed as a key after it has
    // left.
    const std::int32_t actor = a->LocalActor();
    EXPECT_EQ(b->Room()->players.at(actor).nickname, "Quillbrand   ");
    EXPECT_EQ(b.Count<NicknameEvent>(), 1u);
    a->LeaveRoom();
    Step(5);
    // What still arrives from a leaver is named by its last nickname.
    EXPECT_FALSE(b->Room()->players.contains(actor));
    EXPECT_EQ(b->Room()->departed.at(actor), "Quillbrand   ");
}

TEST_F(ClientSessionTest, SendIntervalPacksMessagesAndKeepsTheirOrder) {
    ClientSettings settings;
    settings.sendInterval = 0.1;  // five frames
    auto& a = AddClient("a", settings);
    a->Connect(kServer, kVersion, 0);
    // Ten frames are two send intervals. A message may wait up to one interval before it leaves,
    // so shorter waits could check the state too early.
    Step(10);
    a->CreateRoom("r", {});
    Step(10);
    ASSERT_EQ(a->State(), ClientState::Joined);
    auto& b = InRoom("b", "r");
    const auto view = a->AllocateViewId();
    Step(10);
    // The wait above lets earlier messages go out first, so they are not counted with the five
    // states.
    const auto packetsBefore = service_->Stats().packetsIn;
    for (int i = 0; i < 5; ++i) {
        a->SendState(view, {std::int32_t{i}});
        Step();
    }
    // The states are sent one per frame over five frames, which is one interval. A send can fall
    // due in the middle of that span, which splits them over two packets.
    Step(10);
    // Five states over one interval leave in at most two packets, all of them.
    EXPECT_LE(service_->Stats().packetsIn - packetsBefore, 2u);
    const auto states = b.All<State>();
    ASSERT_EQ(states.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(states[i].values.at(0), Value(std::int32_t{i}));
}

// Whatever a caller derives from the room (a player list, a score line) stays right only if
// every change to the room view moves the revision: a local write at once, anything the
// service answers as it is drained. Reads, calls and streams must leave it alone.
TEST_F(ClientSessionTest, RevisionMovesWithEveryChangeToTheRoomViewAndNothingElse) {
    auto& a = InRoom("a", "r");
    auto& b = InRoom("b", "r");
    // Lets the events of both joins arrive first; a late one would move the revision and hide a
    // change that failed to.
    Step(5);
    // Remote changes and those that step the fixture themselves are only checked afterwards.
    enum class Shows { AtOnce, OnAnswer, Remote };
    struct Change {
        const char* what;
        Shows shows;
        std::function<void()> make;
    };
    // The cases share two sessions and run in this order, so each depends on those before it. The
    // second client must still be present for its own changes, and the first can make a new room
    // only after leaving the old one. Add new cases before the departures.
    const std::vector<Change> changes = {
        {"own room property", Shows::AtOnce, [&] { a->SetRoomProperty("Round", std::int32_t{1}); }},
        {"own player property", Shows::AtOnce,
         [&] { a->SetPlayerProperty("Kills", std::int32_t{1}); }},
        {"own nickname", Shows::AtOnce, [&] { a->SetNickname("Ann"); }},
        {"own atomic add", Shows::OnAnswer, [&] { a->AddToRoomProperty("Team1Score", 1); }},
        {"own compare-and-set", Shows::OnAnswer,
         [&] { a->SetRoomPropertyIfEqual("Team2Score", std::int32_t{0}, Value()); }},
        {"another's room property", Shows::Remote,
         [&] { b->SetRoomProperty("MaxZombies", std::uint8_t{8}); }},
        {"another's team", Shows::Remote, [&] { b->SetPlayerProperty("TeamName", "Team_2"); }},
        {"another's nickname", Shows::Remote, [&] { b->SetNickname("Bob"); }},
        {"a newcomer", Shows::Remote, [&] { InRoom("c", "r"); }},
        {"master handed on", Shows::OnAnswer, [&] { a->SetMasterClient(b->LocalActor()); }},
        {"room closed", Shows::Remote, [&] { b->SetRoomFlags(false, std::nullopt); }},
        {"room hidden", Shows::Remote, [&] { b->SetRoomFlags(std::nullopt, false); }},
        {"a player gone inactive", Shows::Remote, [&] { b->LeaveRoom(true); }},
        {"own leaving", Shows::AtOnce, [&] { a->LeaveRoom(); }},
        {"own new room", Shows::OnAnswer, [&] { a->CreateRoom("s", {}); }},
        {"own disconnect", Shows::AtOnce, [&] { a->Disconnect(); }},
    };
    for (const Change& c : changes) {
        // Taken anew for each case, so movement caused by one change can't count for the next.
        const std::uint64_t before = a->Revision();
        c.make();
        if (c.shows == Shows::AtOnce) {
            EXPECT_NE(a->Revision(), before) << c.what << ": not at once";
        } else if (c.shows == Shows::OnAnswer) {
            // The service decides these, so the view must not move ahead of its answer. If it did,
            // a refused update would have been shown as done.
            EXPECT_EQ(a->Revision(), before) << c.what << ": before the service answered";
        }
        Step(5);
        // Checked for every kind, including those that moved at once: after the service's traffic
        // the revision must still differ from its starting value.
        EXPECT_NE(a->Revision(), before) << c.what;
    }
    EXPECT_EQ(a->Room(), nullptr);
}

TEST_F(ClientSessionTest, RevisionStaysWhileOnlyCallsStreamsAndReadsGoBy) {
    auto& a = InRoom("a", "r");
    auto& b = InRoom("b", "r");
    Step(5);
    // Everything from here to the last check must leave this number alone, including the
    // allocation of view ids and the plain reads of the room.
    const std::uint64_t quiet = a->Revision();
    const auto view = b->AllocateViewId();
    for (int i = 0; i < 5; ++i) {
        b->SendRpc(view, "Ping", {std::int32_t{i}}, RpcTarget::All);
        b->SendState(view, {std::int32_t{i}});
        a->SendRpc(a->AllocateViewId(), "Echo", {}, RpcTarget::All);
        Step(3);
    }
    // One client writes another's property. The refusal arrives as an event, and the room view
    // must not have taken the value in the meantime.
    a->SetPlayerPropertyOf(b->LocalActor(), "Kills", std::int32_t{9});  // refused by the service
    Step(5);
    EXPECT_EQ(a->Room()->players.size(), 2u);
    EXPECT_TRUE(a->IsMasterClient());
    // A call to All also comes back to its sender, so the client sees five Ping from the other and
    // five Echo of its own.
    EXPECT_EQ(a.Count<Rpc>(), 10u);
    EXPECT_EQ(a.Count<OperationRefusedEvent>(), 1u);
    EXPECT_EQ(a->Revision(), quiet);
}

// Offline the session answers atomic updates as the service would, into the same queue.
TEST(OfflineSessionUpdates, AddAndCompareAndSetAnswerAsTheServiceWould) {
    OfflineSession s;
    s.Connect("", "V2.0", 0);
    s.CreateRoom("Offline1", {});
    ClientEvent e;
    // Empties the queue of what connecting and creating the room produced, so that the list below
    // starts with the first update.
    while (s.PollEvent(e)) {
    }
    s.SetRoomProperty("GameMode", "DM");
    s.AddToRoomProperty("Team1Score", 1);
    // The property did not exist before the first add. A missing one counts as zero, so two adds
    // of 1 give 2.
    s.AddToRoomProperty("Team1Score", 1);
    s.AddToPlayerProperty("Kills", 3);
    s.AddToRoomProperty("GameMode", 1);
    // The second argument is the new value and the third the expected one. Round is not set yet,
    // so expecting 5 is refused, while the next call expects an empty Value, which matches a
    // missing property, and sets it to 2.
    s.SetRoomPropertyIfEqual("Round", std::int32_t{1}, Value(std::int32_t{5}));
    s.SetRoomPropertyIfEqual("Round", std::int32_t{2}, Value());
    std::vector<std::string> seen;
    while (s.PollEvent(e)) {
        if (auto* r = std::get_if<RoomPropertyEvent>(&e)) seen.push_back("room " + r->key);
        if (auto* p = std::get_if<PlayerPropertyEvent>(&e)) seen.push_back("player " + p->key);
        if (auto* r = std::get_if<OperationRefusedEvent>(&e))
            seen.push_back(std::string("refused ") + OpName(r->op) + ": " + r->text);
    }
    // Refusals must appear in the order of the calls, between the changes. Answers of the two
    // sorts therefore have to share one queue.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "room GameMode", "room Team1Score", "room Team1Score", "player Kills",
                        "refused AddToProperty: property holds a value that is not an integer",
                        "refused SetPropertyIfEqual: property no longer holds the expected value",
                        "room Round"}));
    ASSERT_NE(s.Room(), nullptr);
    const auto& room = *s.Room();
    EXPECT_EQ(*FindProperty(room.properties, "Team1Score"), Value(std::int32_t{2}));
    EXPECT_EQ(*FindProperty(room.properties, "Round"), Value(std::int32_t{2}));
    EXPECT_EQ(*FindProperty(room.players.at(OfflineSession::kActor).properties, "Kills"),
              Value(std::int32_t{3}));
}

// Offline the room view changes through the same writers, so the revision follows it alike;
// an answer that refuses changes nothing.
TEST(OfflineSessionUpdates, RevisionMovesWithEveryChangeOfTheRoomOfOne) {
    OfflineSession s;
    // Events are discarded here: these checks need the answers processed, not their content.
    const auto drain = [&s] {
        ClientEvent e;
        while (s.PollEvent(e)) {
        }
    };
    s.Connect("", "V2.0", 0);
    drain();
    // The order matters: the property, nickname and flag cases need the room made first, and the
    // last case needs it left. JoinRoom names a room that was never created and still has to give
    // one.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"room made", [&] { s.CreateRoom("Offline1", {}); }},
        {"room property", [&] { s.SetRoomProperty("GameMode", "DM"); }},
        {"player property", [&] { s.SetPlayerProperty("TeamName", "Team_1"); }},
        {"atomic add", [&] { s.AddToPlayerProperty("Kills", 1); }},
        {"nickname", [&] { s.SetNickname("Ann"); }},
        {"room closed", [&] { s.SetRoomFlags(false, std::nullopt); }},
        {"room left", [&] { s.LeaveRoom(); }},
        {"room made again", [&] { s.JoinRoom("Offline2"); }},
    };
    for (const auto& [what, make] : changes) {
        const std::uint64_t before = s.Revision();
        make();
        drain();
        EXPECT_NE(s.Revision(), before) << what;
    }
    // Sets the mode in the newly made room, so the two refused updates below have a text value to
    // fail against.
    s.SetRoomProperty("GameMode", "DM");
    drain();
    const std::uint64_t quiet = s.Revision();
    s.AddToRoomProperty("GameMode", 1);  // not an integer: refused
    // Refused because the property holds "DM" and not the integer 3.
    s.SetRoomPropertyIfEqual("GameMode", "TDM", Value(std::int32_t{3}));
    s.SendRpc(1, "Ping", {}, RpcTarget::All);
    // The refusals are drained before the revision is read, so a change made while answering would
    // be noticed too.
    drain();
    EXPECT_EQ(*FindProperty(s.Room()->properties, "GameMode"), Value(std::string("DM")));
    EXPECT_EQ(s.Revision(), quiet);
}

TEST(PlayerText, WritesNicknameActivityAndMasterTheServiceWay) {
    struct Case {
        PlayerInfo player;
        bool master;
        const char* expected;
    };
    // A nickname goes in quotes and hides the actor number; without one the number is shown,
    // padded to two digits, so 7 becomes #07 and 12 stays #12. A space follows the name even when
    // no note does, as the first case shows.
    const Case cases[] = {
        {{3, "Bob [2]", false, {}}, false, "'Bob [2]' "},
        {{3, "Bob [2]", false, {}}, true, "'Bob [2]' (master)"},
        {{3, "Bob [2]", true, {}}, false, "'Bob [2]' (inactive)"},
        {{7, "", false, {}}, true, "#07 (master)"},
        {{12, "", true, {}}, false, "#12 (inactive)"},
    };
    for (const auto& c : cases) EXPECT_EQ(PlayerText(c.player, c.master), c.expected);
}

}  // namespace
}  // namespace vx::net::testing
