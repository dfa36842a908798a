// Room service rules, end to end through client sessions on the in-process network.
#include <gtest/gtest.h>

#include "RoomFixture.h"
#include "net/protocol/PacketWriter.h"

namespace vx::net::testing {
namespace {

class RoomService : public RoomFixture {
protected:
    void SetUp() override { StartService(); }
};

// All of a's traffic is sent and settled before b joins, so whatever b receives comes from the
// room's cache.
TEST_F(RoomService, LateJoinerReceivesBufferedCallsAndObjectsInTheirOriginalOrder) {
    auto& a = InRoom("a", "r");
    const auto bot = a->AllocateViewId();
    // The last argument asks for buffering, which stores the call for those who join later.
    a->SendRpc(1, "DisableWave", {}, RpcTarget::All, true);
    a->Instantiate("Characters/Team1/Player1", {bot}, {1, 2, 3}, {}, 0);
    a->SendRpc(bot, "SetAttackSound", {std::int32_t{2}}, RpcTarget::All, true);
    a->SendRpc(bot, "GGO", {}, RpcTarget::All, false);  // not buffered: gone for late joiners
    a->SendRpc(1, "SetMaxAi", {std::int32_t{4}}, RpcTarget::AllViaServer, true);
    Step(5);

    auto& b = InRoom("b", "r");
    Step(5);
    ASSERT_EQ(b.Count<Instantiate>(), 1u);
    EXPECT_EQ(b.All<Instantiate>()[0].position, (Vec3{1, 2, 3}));
    EXPECT_EQ(b.Calls(), (std::vector<std::string>{"DisableWave", "SetAttackSound", "SetMaxAi"}));
    // The object arrives between the calls that came before and after it.
    std::vector<std::string> order;
    // Calls() lists calls only, so the order relative to the object has to be read from the full
    // event list.
    for (const auto& e : b.events) {
        if (auto* r = std::get_if<Rpc>(&e)) order.push_back(r->method);
        if (std::holds_alternative<Instantiate>(e)) order.push_back("instantiate");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"DisableWave", "instantiate", "SetAttackSound",
                                               "SetMaxAi"}));
    // Index 1 is SetAttackSound. A call replayed from the cache still names the actor that first
    // sent it, not the server or the current master.
    EXPECT_EQ(b.All<Rpc>()[1].sender, a->LocalActor());
}

// Runs the same steps with cleanup on and off, and looks at both those who stay and a later
// joiner.
TEST_F(RoomService, LeavingCreatorsCachedEventsGoWithItOnlyWhenTheRoomAsks) {
    for (bool cleanup : {true, false}) {
        SCOPED_TRACE(cleanup);
        RoomOptions options;
        options.cleanupCacheOnLeave = cleanup;
        // Both runs share one service, so each needs a room of its own.
        const std::string room = cleanup ? "clean" : "keep";
        auto& a = InRoom("a", room, options);
        auto& b = InRoom("b", room);
        a->Instantiate("p", {a->AllocateViewId()}, {}, {});
        a->SendRpc(1, "RPCClearAllowed", {}, RpcTarget::All, true);
        // Sent by b, who stays, so this call must be in the cache in both runs.
        b->SendRpc(1, "AiSpawned", {std::int32_t{5}}, RpcTarget::All, true);
        Step(5);
        a->LeaveRoom();
        Step(5);
        // The leaver's objects are destroyed for those who stay.
        EXPECT_EQ(b.Count<Destroy>(), cleanup ? 1u : 0u);

        // A fresh joiner shows what is left in the cache: with cleanup only b's call, without it
        // the object and both calls in the order they were sent.
        auto& c = InRoom("c", room);
        Step(5);
        EXPECT_EQ(c.Count<Instantiate>(), cleanup ? 0u : 1u);
        const std::vector<std::string> expected =
            cleanup ? std::vector<std::string>{"AiSpawned"}
                    : std::vector<std::string>{"RPCClearAllowed", "AiSpawned"};
        EXPECT_EQ(c.Calls(), expected);
    }
}

// With c and then a gone, b and d remain, and the role goes to b as the lower number.
TEST_F(RoomService, MasterMovesToTheLowestRemainingActorOnLeaveAndEveryoneIsTold) {
    auto& a = InRoom("a", "r");
    auto& b = InRoom("b", "r");
    auto& c = InRoom("c", "r");
    auto& d = InRoom("d", "r");
    EXPECT_TRUE(a->IsMasterClient());
    c->LeaveRoom();  // not the master: nothing moves
    Step(5);
    EXPECT_EQ(b.Count<MasterSwitchedEvent>(), 0u);
    a->LeaveRoom();
    Step(5);
    // The event and the session's own copy of the room must name the same new master.
    for (auto* t : {&b, &d}) {
        ASSERT_EQ(t->Count<MasterSwitchedEvent>(), 1u);
        EXPECT_EQ(t->All<MasterSwitchedEvent>()[0].actor, b->LocalActor());
        EXPECT_EQ((*t)->Room()->master, b->LocalActor());
    }
    EXPECT_TRUE(b->IsMasterClient());
}

TEST_F(RoomService, MasterRoleIsHandedOverOnlyByTheMasterAndEveryoneIsTold) {
    auto& a = InRoom("a", "r");
    auto& b = InRoom("b", "r");
    auto& c = InRoom("c", "r");
    b->SetMasterClient(c->LocalActor());  // b is not master
    Step(5);
    // The refusal goes to b, who asked, and the role stays with a.
    ASSERT_EQ(b.Count<OperationRefusedEvent>(), 1u);
    EXPECT_EQ(b.All<OperationRefusedEvent>()[0].code, Refusal::NotOwner);
    EXPECT_TRUE(a->IsMasterClient());

    a->SetMasterClient(c->LocalActor());
    Step(5);
    for (auto* t : {&a, &b, &c}) EXPECT_EQ((*t)->Room()->master, c->LocalActor());
    EXPECT_TRUE(c->IsMasterClient());
    // Reads the latest event, since the check is about the handover a made itself.
    EXPECT_EQ(a.All<MasterSwitchedEvent>().back().actor, c->LocalActor());
}

// The order is set by arrival at the server, not by who sent first: b sends a frame earlier, but
// its call arrives after a's.
TEST_F(RoomService, ViaServerCallsReachTheSenderInServerOrder) {
    LinkConditions slow;
    slow.latency = 0.08;
    auto& a = InRoom("a", "r");
    auto& b = InRoom("b", "r");
    // Slows only the way from b to the server, and only after both have joined, so the joins run
    // at normal speed.
    net_.SetConditions(b.address, kServer, slow);  // b's calls arrive later
    b->SendRpc(1, "WaveStarted", {std::int32_t{1}}, RpcTarget::AllViaServer);
    Step(1);
    a->SendRpc(1, "Respawn", {}, RpcTarget::AllViaServer);
    // At 50 frames a second, 20 steps are 0.4 seconds, enough for the 0.08 second delay and the
    // way back.
    Step(20);
    const std::vector<std::string> serverOrder = {"Respawn", "WaveStarted"};
    EXPECT_EQ(a.Calls(), serverOrder);
    EXPECT_EQ(b.Calls(), serverOrder);  // b's own call comes back after a's
    EXPECT_LE(a.All<Rpc>()[0].serverTime, a.All<Rpc>()[1].serverTime);
}

// The sender is b, who is not the master, so each target group gives a different set of receivers:
// a is the master and c is the single actor addressed.
TEST_F(RoomService, CallsReachTheirTargetGroups) {
    auto& a = InRoom("a", "r");
    auto& b = InRoom("b", "r");
    auto& c = InRoom("c", "r");
    b->SendRpc(1, "all", {}, RpcTarget::All);
    b->SendRpc(1, "others", {}, RpcTarget::Others);
    b->SendRpc(1, "master", {}, RpcTarget::MasterClient);
    b->SendRpc(1, "one", {}, RpcTarget::Actor, false, c->LocalActor());
    Step(5);
    EXPECT_EQ(a.Calls(), (std::vector<std::string>{"all", "others", "master"}));
    // Of its four calls b sees only the one for All, and sees it once.
    EXPECT_EQ(b.Calls(), (std::vector<std::string>{"all"}));
    EXPECT_EQ(c.Calls(), (std::vector<std::string>{"all", "others", "one"}));
}

TEST_F(RoomService, RefusesAPlayerPropertyWriteToAnotherActor) {
    auto& a = InRoom("a", "r");
    auto& b = InRoom("b", "r");
    // Both writes go out together: refusing the first must not hold back the second.
    b->SetPlayerPropertyOf(a->LocalActor(), "Kills", std::int32_t{99});
    b->SetPlayerProperty("Kills", std::int32_t{3});
    Step(5);
    ASSERT_EQ(b.Count<OperationRefusedEvent>(), 1u);
    EXPECT_EQ(b.All<OperationRefusedEvent>()[0].code, Refusal::NotYourProperty);
    // Read from a's copy of the room, which shows that the refused write was not passed on and the
    // allowed one was.
    const auto& players = a->Room()->players;
    EXPECT_EQ(FindProperty(players.at(a->LocalActor()).properties, "Kills"), nullptr);
    ASSERT_NE(FindProperty(players.at(b->LocalActor()).properties, "Kills"), nullptr);
    EXPECT_EQ(*FindProperty(players.at(b->LocalActor()).properties, "Kills"),
              Value(std::int32_t{3}));
}

TEST_F(RoomService, ChecksThePasswordOnJoinAndNeverShowsIt) {
    RoomOptions options;
    options.properties = {{"Password", "hunter2"}, {"MapName", "Royale"}};
    // Password is listed as a lobby key on purpose: it must stay hidden even when the creator asks
    // to publish it.
    options.lobbyKeys = {"MapName", "Password"};
    auto& a = InRoom("a", "secret: DM", options);
    auto& lobby = Connected("l");
    lobby->JoinLobby();
    Step(5);
    ASSERT_EQ(lobby->RoomList().size(), 1u);
    const auto& info = lobby->RoomList()[0];
    // The lobby learns that a password is needed, but not what it is.
    EXPECT_TRUE(info.hasPassword);
    EXPECT_EQ(FindProperty(info.properties, "Password"), nullptr);
    // Even the creator's own copy of the room leaves it out.
    EXPECT_EQ(FindProperty(a->Room()->properties, "Password"), nullptr);

    // An empty password, one letter short, one letter too many and the wrong case: only an exact
    // match of the whole text may pass.
    for (const char* wrong : {"", "hunter", "hunter22", "HUNTER2"}) {
        // A new client for each try keeps the failure count at exactly one.
        auto& b = Connected("b");
        b->JoinRoom("secret: DM", wrong);
        Step(5);
        ASSERT_EQ(b.Count<JoinRoomFailedEvent>(), 1u) << wrong;
        EXPECT_EQ(b.All<JoinRoomFailedEvent>()[0].code, Refusal::WrongPassword);
    }
    auto& ok = Connected("ok");
    ok->JoinRoom("secret: DM", "hunter2");
    Step(5);
    EXPECT_EQ(ok->State(), ClientState::Joined);
}

TEST_F(RoomService, RefusesFullClosedAndMissingRooms) {
    RoomOptions two;
    two.maxPlayers = 2;
    InRoom("a", "full", two);
    InRoom("b", "full");
    auto& closer = InRoom("c", "closed");
    // The first flag closes the room; nullopt gives no value for the second.
    closer->SetRoomFlags(false, std::nullopt);
    // The closed flag has to reach the server before anyone tries to join.
    Step(5);
    struct Case {
        const char* room;
        Refusal expected;
    };
    for (const auto& [room, expected] :
         {Case{"full", Refusal::RoomFull}, Case{"closed", Refusal::RoomClosed},
          Case{"missing", Refusal::RoomNotFound}}) {
        auto& t = Connected("t");
        t->JoinRoom(room);
        Step(5);
        ASSERT_EQ(t.Count<JoinRoomFailedEvent>(), 1u) << room;
        EXPECT_EQ(t.All<JoinRoomFailedEvent>()[0].code, expected) << room;
        // A refused join does not cost the connection, so the client can try another room.
        EXPECT_EQ(t->State(), ClientState::Connected);
    }
    // Creating a room under a name in use is refused instead of joining the room that has it.
    auto& dup = Connected("d");
    dup->CreateRoom("full", {});
    Step(5);
    ASSERT_EQ(dup.Count<CreateRoomFailedEvent>(), 1u);
    EXPECT_EQ(dup.All<CreateRoomFailedEvent>()[0].code, Refusal::RoomExists);
}

// Each case has one wrong value: an unknown version with a good region, then a good version with
// region 4. Either one ends the connection, unlike a refused join.
TEST_F(RoomService, RefusesWrongGameVersionAndUnknownRegionWithAReason) {
    struct Case {
        const char* version;
        std::uint8_t region;
        Refusal expected;
    };
    for (const auto& [version, region, expected] :
         {Case{"V1.0", 0, Refusal::WrongGameVersion}, Case{kVersion, 4, Refusal::UnknownRegion}}) {
        // AddClient only makes the client, so the test can pass bad values to Connect itself.
        auto& c = AddClient("x");
        c->Connect(kServer, version, region);
        Step(10);
        ASSERT_EQ(c.Count<DisconnectedEvent>(), 1u);
        EXPECT_EQ(c.All<DisconnectedEvent>()[0].reason, expected);
        EXPECT_EQ(c->State(), ClientState::Disconnected);
    }
}

TEST_F(RoomService, LobbyListsRoomsWithCountsMaximaAndLobbyKeysAndPushesChanges) {
    auto& lobby = Connected("l");
    lobby->JoinLobby();
    Step(3);
    EXPECT_EQ(lobby->State(), ClientState::JoinedLobby);
    RoomOptions options;
    options.maxPlayers = 8;
    // Hidden is not among the lobby keys, which is why the list shows two properties and not
    // three.
    options.properties = {{"MapName", "Royale"}, {"MaxZombies", std::uint8_t{4}}, {"Hidden", 1}};
    options.lobbyKeys = {"MapName", "MaxZombies"};
    auto& a = InRoom("a", "one: TDM", options);
    InRoom("b", "one: TDM");
    RoomOptions hidden;
    // This room exists but must not be listed, so the list below still has one entry.
    hidden.visible = false;
    InRoom("c", "hidden", hidden);
    StepFor(1.5);
    ASSERT_EQ(lobby->RoomList().size(), 1u);
    const auto& info = lobby->RoomList()[0];
    EXPECT_EQ(info.name, "one: TDM");
    EXPECT_EQ(info.playerCount, 2);
    EXPECT_EQ(info.maxPlayers, 8);
    ASSERT_EQ(info.properties.size(), 2u);
    // The value keeps its byte type on the way through the lobby list.
    EXPECT_EQ(*FindProperty(info.properties, "MaxZombies"), Value(std::uint8_t{4}));

    // The lobby client sends nothing more, so the new count can reach it only if the server pushes
    // it.
    a->LeaveRoom();
    StepFor(1.5);
    EXPECT_EQ(lobby->RoomList()[0].playerCount, 1);
}

// The room keeps a dropped actor for 5000 ms. In that time it can come back under its old number
// with its old properties.
TEST_F(RoomService, DropppedActorRejoinsWithItsNumberAndPropertiesWithinItsTime) {
    RoomOptions options;
    options.playerTtlMs = 5000;
    auto& a = InRoom("a", "r", options);
    auto& b = InRoom("b", "r");
    b->SetPlayerProperty("Kills", std::int32_t{7});
    Step(5);
    const auto number = b->LocalActor();
    // The link is cut for 1.0 second against a timeout of 0.5, so b is dropped for certain but is
    // still well within its time to return.
    net_.SetDisconnectTimeout(0.5);
    net_.Partition(b.address, kServer, true);
    StepFor(1.0);
    net_.Partition(b.address, kServer, false);
    ASSERT_EQ(a.Count<PlayerLeftEvent>(), 1u);
    // The others get a leave event marked inactive, and the player's entry stays in their copy of
    // the room.
    EXPECT_TRUE(a.All<PlayerLeftEvent>()[0].inactive);
    EXPECT_TRUE(a->Room()->players.at(number).inactive);

    b->Connect(kServer, kVersion, 0);
    Step(10);
    // Only the room name is passed. The number and token the request needs come from the session,
    // so this has to be the same client as before the drop.
    b->RejoinRoom("r");
    Step(10);
    ASSERT_EQ(b->State(), ClientState::Joined);
    EXPECT_EQ(b->LocalActor(), number);
    // The old entry becomes active again for a, under the same number.
    EXPECT_FALSE(a->Room()->players.at(number).inactive);
    EXPECT_EQ(*FindProperty(b->Room()->players.at(number).properties, "Kills"),
              Value(std::int32_t{7}));
}

// Three actors show the rule: c may not destroy the object, b as its owner may, and a as master
// only watches.
TEST_F(RoomService, DestroyRemovesTheObjectFromTheCacheAndOnlyOwnerOrMasterMayDestroy) {
    auto& a = InRoom("a", "r");
    auto& b = InRoom("b", "r");
    auto& c = InRoom("c", "r");
    const auto view = b->AllocateViewId();
    b->Instantiate("p", {view}, {}, {});
    // Buffered for the object's own view, so it must leave the cache together with the object.
    b->SendRpc(view, "applyNewTexture", {std::int32_t{1}}, RpcTarget::All, true);
    Step(5);
    c->Destroy(view);  // neither owner nor master
    Step(5);
    ASSERT_EQ(c.Count<OperationRefusedEvent>(), 1u);
    EXPECT_EQ(c.All<OperationRefusedEvent>()[0].code, Refusal::NotOwner);
    b->Destroy(view);
    Step(5);
    // Exactly one: the attempt by c was refused and not passed on.
    EXPECT_EQ(a.Count<Destroy>(), 1u);
    auto& late = InRoom("late", "r");
    Step(5);
    EXPECT_EQ(late.Count<Instantiate>(), 0u);
    // With the object gone, its buffered call would have nothing to act on, so a late joiner must
    // not get it.
    EXPECT_EQ(late.Count<Rpc>(), 0u);
}

TEST_F(RoomService, RefusesViewIdsOutsideTheSendersRangeAndSceneObjectsFromNonMasters) {
    auto& a = InRoom("a", "r");
    auto& b = InRoom("b", "r");
    // An actor's range starts at its number times 1000, so for actor 1 this is 1001, which b may
    // not use.
    b->Instantiate("p", {a->LocalActor() * 1000 + 1}, {}, {});         // a's range
    // ID 5 lies below the first actor's range. The same request from a, the master, is accepted on
    // the next line.
    b->Instantiate("WaveAI/Normal/Zombie", {5}, {}, {}, 0, {}, true);  // only the master
    a->Instantiate("WaveAI/Normal/Zombie", {5}, {}, {}, 0, {}, true);
    Step(5);
    const auto refused = b.All<OperationRefusedEvent>();
    // The refusals come in the order of the requests, so index 0 is the wrong range and index 1
    // the missing master role.
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[0].code, Refusal::InvalidViewId);
    EXPECT_EQ(refused[1].code, Refusal::NotOwner);
    // The one object b receives is the one a made as master.
    ASSERT_EQ(b.Count<Instantiate>(), 1u);
    EXPECT_TRUE(b.All<Instantiate>()[0].sceneObject);
}

// A scene object belongs to the room, so it outlives its maker, although the objects an actor
// makes for itself can go when it leaves.
TEST_F(RoomService, RoomOwnedSceneObjectsSurviveTheMasterThatMadeThem) {
    auto& a = InRoom("a", "r");
    auto& b = InRoom("b", "r");
    a->Instantiate("WaveAI/Normal/Zombie", {a->AllocateViewId(true)}, {}, {}, 0, {}, true);
    Step(5);
    a->LeaveRoom();
    Step(5);
    EXPECT_EQ(b.Count<Destroy>(), 0u);
    // A later joiner receives the object, so it is still in the cache as well as on b's side.
    auto& c = InRoom("c", "r");
    Step(5);
    EXPECT_EQ(c.Count<Instantiate>(), 1u);
    EXPECT_TRUE(b->IsMasterClient());
}

// One state carries five kinds of value, to check that both values and types survive the relay.
TEST_F(RoomService, RelaysStateStreamsToTheOthersWithSenderAndTypes) {
    auto& a = InRoom("a", "r");
    auto& b = InRoom("b", "r");
    const auto view = a->AllocateViewId();
    a->SendState(view, {Vec3{1, 2, 3}, Quat{0, 0, 0, 1}, "Nick [3]", true, std::uint8_t{9}});
    Step(5);
    // The sender does not get its own state back.
    EXPECT_EQ(a.Count<State>(), 0u);
    ASSERT_EQ(b.Count<State>(), 1u);
    const auto s = b.All<State>()[0];
    EXPECT_EQ(s.sender, a->LocalActor());
    EXPECT_EQ(s.viewId, view);
    ASSERT_EQ(s.values.size(), 5u);
    // A byte must arrive as a byte and not be widened to an integer.
    EXPECT_EQ(s.values[4].Kind(), ValueKind::Byte);
    EXPECT_EQ(s.values[1], Value(Quat{0, 0, 0, 1}));
}

class SmallCacheRoomService : public RoomFixture {
protected:
    void SetUp() override {
        ServiceSettings settings;
        // Small enough to fill with a few calls.
        settings.maxCachedEvents = 3;
        StartService(settings);
    }
};

// Five buffered calls meet a cache of three: c0 to c2 are stored, and c3 and c4 are each refused.
TEST_F(SmallCacheRoomService, RefusesBufferedCallsOnceTheCacheIsFull) {
    auto& a = InRoom("a", "r");
    auto& b = InRoom("b", "r");
    for (int i = 0; i < 5; ++i) a->SendRpc(1, "c" + std::to_string(i), {}, RpcTarget::All, true);
    Step(5);
    EXPECT_EQ(a.Count<OperationRefusedEvent>(), 2u);
    EXPECT_EQ(a.All<OperationRefusedEvent>()[0].code, Refusal::CacheFull);
    // A refused call is not relayed live either, although b is in the room.
    EXPECT_EQ(b.Calls(), (std::vector<std::string>{"c0", "c1", "c2"}));
}

}  // namespace
}  // namespace vx::net::testing
