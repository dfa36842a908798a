// Rooms of several Worlds on the in-process service: callbacks, calls, objects, streams.
#include "NetTestComponents.h"
#include "RoomFixture.h"

namespace vx::testing {
namespace {

// Drives several clients against one service and compares what each of them sees. A typical test
// writes a template, joins its Worlds, acts in one of them, steps a few frames and reads the
// journals, Watchers and room views of the others. Spawn works at once in the World that asks,
// while the other Worlds get their copy after stepping. The template must be written before the
// spawn that loads it, and journals are cleared where earlier spawn lines would get in the way.
class Room : public RoomOfWorlds {
protected:
    // The first World to join creates the room, so it is actor 1 and the master. The next ones are
    // actors 2 and 3, numbers that several expected strings rely on.
    World& Join(const std::string& nickname) {
        return InRoom(nickname, "Room", {}, SetUpTestWorld);
    }
    // The object belongs to w's player and goes when that player leaves, unlike one made with
    // InstantiateSceneObject.
    GameObject* Spawn(World& w, const std::string& path = "Thing") {
        return Network::Of(w).Instantiate(path, {0, 1, 0}, Quaternion{1, 0, 0, 0});
    }
    // The object needs a NetworkView, as the pointer is used without a check.
    static std::string Id(const GameObject* o) {
        return std::to_string(o->GetComponent<NetworkView>()->viewID());
    }
};

// Bob must hear five of the six events, with calls and spawns interleaved as Ann made them. The
// plain All call leaves no trace for him, while OthersBuffered is kept just like AllBuffered.
TEST_F(Room, LateJoinerGetsBufferedCallsAndObjectsInTheirOriginalOrder) {
    WriteTemplate("Thing", ThingTemplate());
    WriteTemplate("Other", ThingTemplate("Other"));
    World& a = Join("Ann");
    GameObject* first = Network::Of(a).Instantiate("Thing", {4, 5, 6}, Quaternion{1, 0, 0, 0}, 0,
                                                   {NetValue(std::string("red")), NetValue(7)});
    first->GetComponent<NetworkView>()->RPC("Note", RpcTarget::AllBuffered, "one");
    GameObject* second = Spawn(a, "Other");
    second->GetComponent<NetworkView>()->RPC("Note", RpcTarget::AllBuffered, "two");
    first->GetComponent<NetworkView>()->RPC("Note", RpcTarget::All, "not kept");
    first->GetComponent<NetworkView>()->RPC("Note", RpcTarget::OthersBuffered, "three");
    // Gives Ann's messages time to reach the service before Bob joins, so he gets them from the
    // buffer and not live.
    Step(3);

    World& b = Join("Bob");
    Step(3);
    const std::string f = "Thing#" + Id(first), s = "Other#" + Id(second);
    EXPECT_EQ(JournalOf(b),
              (std::vector<std::string>{f + " spawn by 1", f + " note one", s + " spawn by 1",
                                        s + " note two", f + " note three"}));
    // A copy carries the same view ID in every World, so the ID from Ann's object finds Bob's copy
    // of it.
    NetworkView* copy = Network::Of(b).FindView(first->GetComponent<NetworkView>()->viewID());
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isMine());
    EXPECT_EQ(copy->owner().nickname, "Ann");
    EXPECT_EQ(copy->transform().position(), Vector3(4, 5, 6));
    EXPECT_EQ(copy->instantiationData(),
              (NetValueArray{NetValue(std::string("red")), NetValue(7)}));
}

// The room object outlives the player who made it and passes to the new master, which is why
// isMine turns true for Bob without any transfer call.
TEST_F(Room, ObjectsOfALeaverAreRemovedButRoomObjectsStay) {
    WriteTemplate("Thing", ThingTemplate());
    World& a = Join("Ann");
    World& b = Join("Bob");
    Spawn(a);
    GameObject* roomThing = Network::Of(a).InstantiateSceneObject("Thing", {}, {1, 0, 0, 0});
    const int roomId = roomThing->GetComponent<NetworkView>()->viewID();
    Step(3);
    // Each Thing carries one CallLog, so counting those components counts the objects: Ann's own
    // and the room's.
    ASSERT_EQ(b.FindObjectsOfType<CallLog>().size(), 2u);

    Network::Of(a).LeaveRoom();
    Step(5);
    auto left = b.FindObjectsOfType<CallLog>();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->GetComponent<NetworkView>()->viewID(), roomId);
    EXPECT_TRUE(left[0]->GetComponent<NetworkView>()->isMine());  // Bob is master now
    EXPECT_EQ(a.FindObjectsOfType<CallLog>().size(), 0u);         // the leaver keeps nothing
}

TEST_F(Room, MasterSwitchReachesEveryWorldsComponents) {
    World& a = Join("Ann");
    World& b = Join("Bob");
    World& c = Join("Cid");
    const NetworkPlayer bob = Network::Of(b).player();
    // A refusal comes back as the return value at once, and the role stays with Ann.
    EXPECT_FALSE(Network::Of(b).SetMasterClient(Network::Of(c).player()));  // not master
    ASSERT_TRUE(Network::Of(a).SetMasterClient(bob));
    Step(3);
    for (World* w : {&a, &b, &c}) {
        EXPECT_EQ(WatcherOf(*w).Count("master " + std::to_string(bob.ID)), 1) << w->name();
        EXPECT_EQ(Network::Of(*w).masterClient().ID, bob.ID);
    }
    EXPECT_TRUE(Network::Of(b).isMasterClient());

    // Ann (1) and Cid (3) remain, so the role goes to 1. The count of one "master 1" also shows
    // that Ann got no such callback when she first became master by creating the room.
    Network::Of(b).LeaveRoom();  // the lowest remaining actor takes over
    Step(3);
    for (World* w : {&a, &c}) {
        EXPECT_EQ(WatcherOf(*w).Count("master 1"), 1) << w->name();
        EXPECT_EQ(WatcherOf(*w).Count("player- Bob"), 1) << w->name();
    }
}

// Bob's queue stands still while Ann sends twelve calls, twelve property changes and one spawn in
// the middle. Once it runs again, a single frame must deliver the whole backlog in the order it
// was sent.
TEST_F(Room, PausedDeliveryLosesAndReordersNothing) {
    WriteTemplate("Thing", ThingTemplate());
    World& a = Join("Ann");
    World& b = Join("Bob");
    GameObject* thing = Spawn(a);
    Step(3);
    JournalOf(b).clear();

    b.isMessageQueueRunning = false;
    std::vector<std::string> expected;
    NetworkView& view = *thing->GetComponent<NetworkView>();
    for (int i = 0; i < 12; ++i) {
        view.RPC("Note", RpcTarget::Others, std::to_string(i));
        expected.push_back("Thing#" + Id(thing) + " note " + std::to_string(i));
        // The spawn falls between notes 5 and 6, so the expected journal has 13 lines and would
        // show a spawn that overtakes a call, or the reverse.
        if (i == 5) {
            GameObject* late = Spawn(a);
            expected.push_back("Thing#" + Id(late) + " spawn by 1");
        }
        Network::Of(a).SetRoomCustomProperty("Round", i);
        Step(2);
    }
    EXPECT_TRUE(JournalOf(b).empty());
    EXPECT_EQ(WatcherOf(b).Count("room Round;"), 0);
    // Holding back the callbacks is not enough: the room view must not change ahead of them
    // either, or a script would read a value it has not been told about.
    EXPECT_FALSE(Network::Of(b).room()->customProperties.Has("Round"));

    b.isMessageQueueRunning = true;
    Step();
    EXPECT_EQ(JournalOf(b), expected);
    // Changes to one key are not merged, so each of the twelve values gets its own callback, and
    // the last one, 11, is what stays.
    EXPECT_EQ(WatcherOf(b).Count("room Round;"), 12);
    EXPECT_EQ(Network::Of(b).room()->customProperties.Get<int>("Round"), 11);
}

TEST_F(Room, CallsViaTheServerReachEveryoneInServerOrder) {
    WriteTemplate("Thing", ThingTemplate());
    World& a = Join("Ann");
    World& b = Join("Bob");
    GameObject* thing = Spawn(a);
    Step(3);
    NetworkView& mine = *thing->GetComponent<NetworkView>();
    NetworkView& copy = *Network::Of(b).FindView(mine.viewID());
    JournalOf(a).clear();
    JournalOf(b).clear();
    // Both Worlds call in the same frame, so their calls compete for a place. The test does not
    // say who wins, just that all eight arrive and that both journals agree.
    for (int i = 0; i < 4; ++i) {
        mine.RPC("Note", RpcTarget::AllViaServer, "a" + std::to_string(i));
        copy.RPC("Note", RpcTarget::AllViaServer, "b" + std::to_string(i));
        Step();
    }
    Step(3);
    ASSERT_EQ(JournalOf(a).size(), 8u);
    EXPECT_EQ(JournalOf(a), JournalOf(b));  // the sender's own copy waited for the server
}

// The values are picked so that a wrong type would show: 200 does not fit a signed byte, -7 needs
// a sign, and 1234.5678901 would lose digits as a float.
TEST_F(Room, StateStreamCarriesEveryTypedValueAtTheSerializationRate) {
    WriteTemplate("Thing", ThingTemplate("Thing", "EveryTick"));
    World& a = Join("Ann");
    World& b = Join("Bob");
    GameObject* thing = Spawn(a);
    auto& out = *thing->GetComponent<StateProbe>();
    out.flag = true;
    out.small = 200;
    out.count = -7;
    out.speed = 2.5f;
    out.clock = 1234.5678901;
    out.label = "Team_1";
    out.position = {1, 2, 3};
    out.rotation = Quaternion{0.5f, 0.5f, 0.5f, 0.5f};
    out.who = Network::Of(a).player();
    out.list = {4, 5, 6};
    Step(3);
    const int before = out.writes;
    Step(50);  // one second
    // Fifty frames of 0.02 s make one second, so about ten writes mean ten serializations a
    // second. The tolerance of one covers where the ticks fall against the frames.
    EXPECT_NEAR(out.writes - before, 10, 1);

    auto* in = Network::Of(b)
                   .FindView(thing->GetComponent<NetworkView>()->viewID())
                   ->GetComponent<StateProbe>();
    EXPECT_GT(in->reads, 5);
    // A copy reads and never writes: the stream runs from the owner to the others.
    EXPECT_EQ(in->writes, 0);
    EXPECT_TRUE(in->flag);
    EXPECT_EQ(in->small, 200);
    EXPECT_EQ(in->count, -7);
    EXPECT_EQ(in->speed, 2.5f);
    EXPECT_EQ(in->clock, 1234.5678901);
    EXPECT_EQ(in->label, "Team_1");
    EXPECT_EQ(in->position, Vector3(1, 2, 3));
    EXPECT_EQ(in->rotation, out.rotation);
    EXPECT_EQ(in->who.ID, out.who.ID);
    EXPECT_EQ(in->who.nickname, "Ann");
    EXPECT_EQ(in->list, out.list);
}

TEST_F(Room, UnchangedStateIsNotSentAgain) {
    WriteTemplate("Thing", ThingTemplate());
    World& a = Join("Ann");
    World& b = Join("Bob");
    GameObject* thing = Spawn(a);  // OnChange by default
    Step(20);
    auto* in = Network::Of(b)
                   .FindView(thing->GetComponent<NetworkView>()->viewID())
                   ->GetComponent<StateProbe>();
    const int reads = in->reads;
    EXPECT_GE(reads, 1);
    // One second without a change, in which an EveryTick view would have been read about ten
    // times.
    Step(50);
    EXPECT_EQ(in->reads, reads);
    thing->GetComponent<StateProbe>()->count = 5;
    // Ten frames are 0.2 s, room for two serializations, yet one read is expected because the
    // second finds nothing new.
    Step(10);
    EXPECT_EQ(in->reads, reads + 1);
    EXPECT_EQ(in->count, 5);
}

// Ann's side sends all five calls. Names and argument types are checked where a call would run, so
// the messages appear in Bob's log.
TEST_F(Room, MistypedAndUnknownCallsAreLoggedAndNotRun) {
    WriteTemplate("Thing", ThingTemplate());
    World& a = Join("Ann");
    World& b = Join("Bob");
    GameObject* thing = Spawn(a);
    Step(3);
    JournalOf(b).clear();
    NetworkView& view = *thing->GetComponent<NetworkView>();
    const std::string where = "on 'Thing' (view " + Id(thing) + ") not run: ";
    view.RPC("Hit", RpcTarget::Others, "ten", Network::Of(b).player());
    view.RPC("Hit", RpcTarget::Others, 10, Network::Of(b).player());  // an int is not a float
    view.RPC("Hit", RpcTarget::Others, 10.0f);
    view.RPC("Nope", RpcTarget::Others);
    // The one correct call comes last and shows that the rejected ones before it do not hold up
    // delivery. In its journal line, "by Ann" comes from the argument and "from 1" from the
    // sender.
    view.RPC("Hit", RpcTarget::Others, 10.0f, Network::Of(a).player());
    Step(3);

    const Log& log = b.log();
    EXPECT_TRUE(log.Contains("RPC \"Hit\" " + where + "argument 1 is a string, expected a float"));
    EXPECT_TRUE(log.Contains("RPC \"Hit\" " + where + "argument 1 is a int, expected a float"));
    EXPECT_TRUE(log.Contains("RPC \"Hit\" " + where + "1 arguments, expected 2"));
    EXPECT_TRUE(log.Contains("RPC \"Nope\" has no handler on 'Thing' (view " + Id(thing) + ")"));
    EXPECT_EQ(JournalOf(b),
              (std::vector<std::string>{"Thing#" + Id(thing) + " hit 10 by Ann from 1"}));
}

// A table with two keys arrives as two callbacks with one key each. Count compares whole strings,
// so a joint "room Team1Score;MaxZombies;" would match neither line.
TEST_F(Room, EachPropertyKeyIsItsOwnUpdateAndReachesEveryone) {
    World& a = Join("Ann");
    World& b = Join("Bob");
    PropertyTable changes;
    changes.Set("Team1Score", 3);
    changes.Set("MaxZombies", std::uint8_t{8});
    ASSERT_TRUE(Network::Of(a).SetRoomCustomProperties(changes));
    ASSERT_TRUE(Network::Of(b).SetPlayerCustomProperty("Kills", 2));
    Step(3);
    for (World* w : {&a, &b}) {
        EXPECT_EQ(WatcherOf(*w).Count("room Team1Score;"), 1) << w->name();
        EXPECT_EQ(WatcherOf(*w).Count("room MaxZombies;"), 1) << w->name();
        const auto props = Network::Of(*w).room()->customProperties;
        EXPECT_EQ(props.Get<int>("Team1Score"), 3);
        EXPECT_EQ(props.Get<std::uint8_t>("MaxZombies"), std::uint8_t{8});
        const NetworkPlayer bob = Network::Of(*w).PlayerById(Network::Of(b).player().ID);
        EXPECT_EQ(bob.customProperties.Get<int>("Kills"), 2);
        EXPECT_EQ(WatcherOf(*w).Count("player 2 Kills;"), 1) << w->name();
    }
}

// What keeps something derived from the room must see every change: a missed one leaves a
// list or a score line stale, while calls and streams must leave the number alone.
TEST_F(Room, RoomRevisionMovesWithEveryChangeOfTheRoomViewAndReadsInPlaceAgree) {
    World& a = Join("Ann");
    World& b = Join("Bob");
    Network& net = Network::Of(a);
    // Measures Ann's revision around one change and asks that it differ. Changes made by Bob need
    // steps inside the lambda to reach her, while her own property must move the number at once.
    auto movesOn = [&](const char* what, const std::function<void()>& change) {
        const std::uint64_t before = net.roomRevision();
        change();
        EXPECT_NE(net.roomRevision(), before) << what;
    };
    movesOn("own property", [&] { net.SetPlayerCustomProperty("TeamName", std::string("Team_1")); });
    movesOn("another's property", [&] {
        Network::Of(b).SetPlayerCustomProperty("Kills", 4);
        Step(3);
    });
    movesOn("room property", [&] {
        Network::Of(b).SetRoomCustomProperty("Team2Score", 6);
        Step(3);
    });
    movesOn("a newcomer", [&] { Join("Cid"); });
    movesOn("master handed on", [&] {
        net.SetMasterClient(Network::Of(b).player());
        Step(3);
    });
    movesOn("room closed", [&] {
        Network::Of(b).SetRoomOpen(false);
        Step(3);
    });
    movesOn("room hidden", [&] {
        Network::Of(b).SetRoomVisible(false);
        Step(3);
    });
    // Taken while Bob is in the room, because localActor is 0 outside one, and the ID is needed
    // again after he has left.
    const int bob = Network::Of(b).localActor();
    EXPECT_EQ(net.PlayerProperty<int>(bob, "Kills"), 4);
    EXPECT_EQ(net.PlayerProperty<int>(bob, "Kills"),
              net.PlayerById(bob).customProperties.Get<int>("Kills"));
    EXPECT_EQ(net.RoomProperty<int>("Team2Score"), 6);
    EXPECT_EQ(net.LocalPlayerProperty<std::string>("TeamName"), "Team_1");
    EXPECT_EQ(net.localActor(), net.player().ID);
    // An unknown actor gives an empty optional, the same answer as for a property that is not set.
    EXPECT_EQ(net.PlayerProperty<int>(999, "Kills"), std::nullopt) << "no such actor";
    movesOn("a leaver", [&] {
        Network::Of(b).LeaveRoom();
        Step(5);
    });
    EXPECT_EQ(net.playerProperties(bob), nullptr);
    // The opposite check: the number must also stand still for ten idle frames, or readers would
    // rebuild for nothing.
    const std::uint64_t quiet = net.roomRevision();
    Step(10);
    EXPECT_EQ(net.roomRevision(), quiet) << "nothing changed, nothing moved";
    net.LeaveRoom();
    Step(5);
    // Outside a room the table getters return null and the typed getters an empty optional, so a
    // caller has to test the pointer first.
    EXPECT_EQ(net.roomProperties(), nullptr);
    EXPECT_EQ(net.localActor(), 0);
    EXPECT_EQ(net.LocalPlayerProperty<std::string>("TeamName"), std::nullopt);
}

// A new session counts from zero; the number must still never come back, or a reader could take
// a room seen before a switch of mode, or before a reconnect, for the one it shows now.
TEST_F(Room, RoomRevisionNeverGoesBackAcrossLeavingReconnectingAndSwitchingMode) {
    World& a = Join("Ann");
    Network& net = Network::Of(a);
    std::uint64_t last = net.roomRevision();
    // Stricter than a plain difference: each step must end above the highest value so far, which
    // last carries from one step to the next.
    auto movesOn = [&](const char* what, const std::function<void()>& change) {
        change();
        EXPECT_GT(net.roomRevision(), last) << what;
        last = net.roomRevision();
    };
    movesOn("left", [&] {
        net.LeaveRoom();
        StepUntil([&] { return net.connectionStateDetailed() == "Connected"; });
    });
    movesOn("in another room", [&] {
        net.CreateRoom("Other");
        ASSERT_TRUE(StepUntil([&] { return net.inRoom(); }));
    });
    movesOn("disconnected", [&] {
        net.Disconnect();
        StepUntil([&] { return net.connectionStateDetailed() == "Disconnected"; });
    });
    movesOn("reconnected and back", [&] {
        net.ConnectUsingSettings(kVersion);
        StepUntil([&] { return net.connected(); });
        net.JoinOrCreateRoom("Other");
        ASSERT_TRUE(StepUntil([&] { return net.inRoom(); }));
    });
    // The switch replaces the session without any frame, and the number must have grown by the
    // time the call returns.
    movesOn("switched offline", [&] { net.SetOfflineMode(true); });
    movesOn("offline room", [&] {
        net.CreateRoom("Other");
        ASSERT_TRUE(StepUntil([&] { return net.inRoom(); }));
    });
    movesOn("switched online", [&] { net.SetOfflineMode(false); });
    const std::uint64_t quiet = net.roomRevision();
    // Asking for the mode already in force must not start a new session, as that would move the
    // number and drop the connection state for nothing.
    net.SetOfflineMode(false);  // already online: nothing is replaced
    Step(5);
    EXPECT_EQ(net.roomRevision(), quiet);
}

// Both Worlds act before any frame runs, so neither knows of the other's change. Reading and
// writing back would leave the score at 1, while adding on the service gives 1 + 1 = 2, starting
// from a key that does not exist yet.
TEST_F(Room, AtomicCountersFromTwoWorldsInOneStepLoseNothing) {
    World& a = Join("Ann");
    World& b = Join("Bob");
    for (World* w : {&a, &b}) {
        ASSERT_TRUE(Network::Of(*w).AddToRoomCustomProperty("Team1Score", 1));
        ASSERT_TRUE(Network::Of(*w).AddToPlayerCustomProperty("Kills", 1));
    }
    // An empty NetValue as the expected value means the key must not exist yet. Ann's request
    // arrives first and sets 1, so Bob's no longer finds the key missing and is turned down.
    ASSERT_TRUE(Network::Of(a).SetRoomCustomPropertyIfEqual("Round", 1, NetValue()));
    ASSERT_TRUE(Network::Of(b).SetRoomCustomPropertyIfEqual("Round", 2, NetValue()));
    Step(5);
    for (World* w : {&a, &b}) {
        Network& net = Network::Of(*w);
        EXPECT_EQ(net.room()->customProperties.Get<int>("Team1Score"), 2) << w->name();
        EXPECT_EQ(net.room()->customProperties.Get<int>("Round"), 1) << "the first to arrive";
        EXPECT_EQ(WatcherOf(*w).Count("room Team1Score;"), 2) << w->name();
        for (const auto& p : net.playerList()) EXPECT_EQ(p.customProperties.Get<int>("Kills"), 1);
    }
    // The refusal goes back to the World that asked, here through its log.
    EXPECT_TRUE(b.log().Contains("property no longer holds the expected value"));
}

TEST_F(Room, WrongPasswordFailsTheJoinWithTheReason) {
    RoomOptions locked;
    locked.password = "secret";
    InRoom("Ann", "Locked", locked, SetUpTestWorld);
    // A local component catches the failure, since the Watcher has no handler for it.
    struct Failure : Component {
        NetworkFailure failure;
        void OnJoinRoomFailed(const NetworkFailure& f) override { failure = f; }
    };
    World& b = Connected("Bob");
    auto& probe = b.CreateGameObject("Probe").AddComponent<Failure>();
    Network::Of(b).JoinRoom("Locked", "guess");
    Step(5);
    EXPECT_FALSE(Network::Of(b).inRoom());
    EXPECT_NE(probe.failure.code, 0);
    EXPECT_FALSE(probe.failure.message.empty());
}

// The place is kept for playerTtlMs, here a minute against the few frames Bob is away. Ann's
// options make the room, while of Bob's just the password would be used.
TEST_F(Room, APlayerWhoDropsOutCanTakeBackItsPlace) {
    RoomOptions keep;
    keep.playerTtlMs = 60000;
    World& a = InRoom("Ann", "Room", keep, SetUpTestWorld);
    World& b = InRoom("Bob", "Room", keep, SetUpTestWorld);
    const int bobId = Network::Of(b).player().ID;
    // The true argument leaves with the intent to return: Ann still finds Bob in the room, marked
    // inactive, instead of losing him.
    Network::Of(b).LeaveRoom(true);
    Step(3);
    EXPECT_TRUE(Network::Of(a).PlayerById(bobId).isInactive);
    EXPECT_EQ(Network::Of(a).PlayerById(bobId).ToString(), "'Bob' (inactive)");
    ASSERT_TRUE(Network::Of(b).RejoinRoom("Room"));
    StepUntil([&] { return Network::Of(b).inRoom(); });
    // Getting the old ID back is what sets a rejoin apart from joining as a new player.
    EXPECT_EQ(Network::Of(b).player().ID, bobId);
    Step(3);
    EXPECT_FALSE(Network::Of(a).PlayerById(bobId).isInactive);
}

TEST_F(Room, DisconnectingLeavesTheRoomThenReportsTheCause) {
    WriteTemplate("Thing", ThingTemplate());
    World& a = Join("Ann");
    World& b = Join("Bob");
    // Held as a Ref because leaving the room destroys the object, and the check below has to
    // notice that.
    Ref<GameObject> thing(Spawn(a));
    struct Cause : Component {
        std::vector<DisconnectCause> causes;
        void OnDisconnected(DisconnectCause c) override { causes.push_back(c); }
    };
    auto& cause = a.CreateGameObject("Cause").AddComponent<Cause>();
    Network::Of(a).Disconnect();
    Step(5);
    EXPECT_EQ(Network::Of(a).connectionState(), ConnectionState::Disconnected);
    EXPECT_EQ(Network::Of(a).connectionStateDetailed(), "Disconnected");
    // The whole list is compared, so a cause reported twice would fail as well.
    EXPECT_EQ(cause.causes, (std::vector<DisconnectCause>{DisconnectCause::ClosedByClient}));
    EXPECT_EQ(WatcherOf(a).Count("left"), 1);
    EXPECT_FALSE(thing);
    EXPECT_EQ(WatcherOf(b).Count("player- Ann"), 1);
    EXPECT_TRUE(b.FindObjectsOfType<CallLog>().empty());
}

TEST_F(Room, RegionsAreChosenByCodeAndNamed) {
    World& w = AddWorld("Ann", SetUpTestWorld);
    Network& net = Network::Of(w);
    // An unknown code is refused on the spot, with a log line and no attempt to connect, so the
    // next call starts from a clean state.
    EXPECT_FALSE(net.ConnectToRegion(4));
    EXPECT_TRUE(w.log().Contains("Unknown region code 4"));
    ASSERT_TRUE(net.ConnectToRegion(11));
    EXPECT_EQ(net.connectionStateDetailed(), "Connecting");
    StepUntil([&] { return net.connected(); });
    EXPECT_EQ(net.region(), 11);
    EXPECT_EQ(net.regionName(), "ru");
    EXPECT_EQ(WatcherOf(w).Count("connected"), 1);
}

TEST_F(Room, JoinOrCreateMakesTheRoomOnlyWhenItIsMissing) {
    World& a = Connected("Ann", SetUpTestWorld);
    World& b = Connected("Bob", SetUpTestWorld);
    Network::Of(a).JoinOrCreateRoom("Arena");
    StepUntil([&] { return Network::Of(a).inRoom(); });
    Network::Of(b).JoinOrCreateRoom("Arena");
    StepUntil([&] { return Network::Of(b).inRoom(); });
    EXPECT_EQ(WatcherOf(a).Count("created"), 1);
    // Both Worlds make the same call, and just the missing "created" callback tells Bob that the
    // room was there before him.
    EXPECT_EQ(WatcherOf(b).Count("created"), 0);
    EXPECT_EQ(WatcherOf(b).Count("joined"), 1);
    EXPECT_EQ(Network::Of(b).room()->playerCount, 2);
}

// The room gets its password through the custom property of that name, not through RoomOptions. It
// sets hasPassword and stays out of the list even though it is named among the listed keys.
// GameMode is missing for the plain reason that nobody listed it.
TEST_F(Room, LobbyListsRoomsWithTheirListedKeysAndNeverThePassword) {
    RoomOptions o;
    o.maxPlayers = 6;
    o.customRoomProperties.Set("MapName", "Royale");
    o.customRoomProperties.Set("GameMode", "TDM");
    o.customRoomProperties.Set("Password", "secret");
    o.propertiesListedInLobby = {"MapName", "Password"};
    InRoom("Ann", "Ann's: TDM", o, SetUpTestWorld);
    World& b = Connected("Bob", SetUpTestWorld);
    ASSERT_TRUE(Network::Of(b).JoinLobby());
    StepUntil([&] { return !Network::Of(b).GetRoomList().empty(); });
    EXPECT_TRUE(Network::Of(b).insideLobby());
    EXPECT_EQ(Network::Of(b).connectionStateDetailed(), "JoinedLobby");
    ASSERT_EQ(Network::Of(b).GetRoomList().size(), 1u);
    const RoomInfo& r = Network::Of(b).GetRoomList()[0];
    EXPECT_EQ(r.name, "Ann's: TDM");
    EXPECT_EQ(r.playerCount, 1);
    EXPECT_EQ(r.maxPlayers, 6);
    EXPECT_TRUE(r.hasPassword);
    EXPECT_EQ(r.customProperties.Get<std::string>("MapName"), "Royale");
    EXPECT_FALSE(r.customProperties.Has("GameMode"));  // not listed
    EXPECT_FALSE(r.customProperties.Has("Password"));  // checked by the service, never shown
    EXPECT_GE(WatcherOf(b).Count("roomlist"), 1);

    // A client can go straight from the lobby into a room without leaving the lobby first.
    Network::Of(b).JoinRoom("Ann's: TDM", "secret");
    EXPECT_TRUE(StepUntil([&] { return Network::Of(b).inRoom(); }));
}

// The list shown is the session's: leaving the lobby, or a switch of mode, leaves nothing of the
// old one to come back, and the next list the service sends replaces it whole.
TEST_F(Room, TheRoomListEmptiesOutsideTheLobbyAndAFreshListReplacesIt) {
    InRoom("Ann", "First", {}, SetUpTestWorld);
    World& b = Connected("Bob", SetUpTestWorld);
    Network& net = Network::Of(b);
    auto names = [&] {
        std::vector<std::string> out;
        for (const RoomInfo& r : net.GetRoomList()) out.push_back(r.name);
        return out;
    };
    // Returns as soon as the list is not empty, so the old list must be gone beforehand, or the
    // wait would end at once with stale names.
    auto listed = [&] {
        EXPECT_TRUE(net.JoinLobby());
        StepUntil([&] { return !net.GetRoomList().empty(); });
        return names();
    };
    ASSERT_EQ(listed(), std::vector<std::string>{"First"});
    ASSERT_TRUE(net.LeaveLobby());
    // No frame has run since LeaveLobby: the list is emptied by the call itself.
    EXPECT_TRUE(net.GetRoomList().empty());

    InRoom("Cid", "Second");
    // Sixty frames are 1.2 s, long enough for a list to arrive if the service still sent any.
    Step(60);  // past the service's pace for lists
    EXPECT_TRUE(net.GetRoomList().empty()) << "nothing is pushed outside the lobby";
    EXPECT_EQ(listed(), (std::vector<std::string>{"First", "Second"}));

    net.SetOfflineMode(true);
    EXPECT_TRUE(net.GetRoomList().empty());
    net.SetOfflineMode(false);
    EXPECT_TRUE(net.GetRoomList().empty());
    net.ConnectUsingSettings(kVersion);
    ASSERT_TRUE(StepUntil([&] { return net.connectionStateDetailed() == "Connected"; }));
    // Being connected is not enough to get a list; it takes another JoinLobby.
    EXPECT_TRUE(net.GetRoomList().empty());
    EXPECT_EQ(listed(), (std::vector<std::string>{"First", "Second"}));
}

// A nickname the service would refuse is said at once and never kept, so a later session, after
// a switch of mode, connects and plays under the last accepted one.
TEST_F(Room, ARefusedNicknameIsNotKeptAndTheNextSessionConnectsWithTheLastGoodOne) {
    // One byte past the limit, the shortest nickname that must be refused.
    const std::string tooLong(net::WireLimits{}.maxStringBytes + 1, 'x');
    World& a = Connected("Ann");
    Network& net = Network::Of(a);
    struct Case {
        const char* what;
        std::string nickname;
        std::string kept;
    };
    // The cases run in order on one client, and each builds on the one before. An empty nickname
    // is accepted and replaces "Ann", then "Bea" is accepted and survives the last refusal.
    for (const Case& c : {Case{"too long", tooLong, "Ann"}, Case{"empty", "", ""},
                          Case{"valid", "Bea", "Bea"}, Case{"too long again", tooLong, "Bea"}}) {
        SCOPED_TRACE(c.what);
        // Clears the earlier lines so that the refusal looked for below can only come from this
        // case.
        a.log().ClearLines();
        net.SetNickname(c.nickname);
        EXPECT_EQ(net.nickname(), c.kept);
        EXPECT_EQ(a.log().Contains("SetNickname refused: nickname is over the limit of 1024"),
                  c.nickname == tooLong);
    }
    net.SetOfflineMode(true);
    net.SetNickname(tooLong);  // offline too: no session may keep what a later one cannot send
    ASSERT_TRUE(net.CreateRoom("Solo"));
    ASSERT_TRUE(StepUntil([&] { return net.inRoom(); }));
    EXPECT_EQ(net.player().nickname, "Bea");

    net.SetOfflineMode(false);
    a.log().ClearLines();
    ASSERT_TRUE(net.ConnectUsingSettings(kVersion));
    ASSERT_TRUE(StepUntil([&] { return net.connectionStateDetailed() == "Connected"; }));
    EXPECT_FALSE(a.log().Contains("Connect ignored"));
    EXPECT_FALSE(a.log().Contains("Connect not sent"));
    ASSERT_TRUE(net.CreateRoom("Named"));
    ASSERT_TRUE(StepUntil([&] { return net.inRoom(); }));
    // Asks the service rather than the client, to see which name was really sent.
    EXPECT_EQ(service_->FindRoom(0, "Named")->Nicknames(), std::vector<std::string>{"Bea"});

    // Nor may the settings carry one in: the client starts nameless instead.
    World& b = AddWorld(tooLong);
    // This client has no earlier accepted name to fall back on, so it is left with the empty one.
    EXPECT_EQ(Network::Of(b).nickname(), "");
    EXPECT_TRUE(b.log().Contains("SetNickname refused"));
}

TEST_F(Room, AConnectTheServiceWouldRefuseSaysWhyInsteadOfClaimingToBeIgnored) {
    World& w = AddWorld("Ann");
    // No frame is stepped here, so both the refusal and its reason come from the client itself,
    // before anything reaches the service.
    EXPECT_FALSE(Network::Of(w).ConnectUsingSettings(std::string(200, 'v')));
    EXPECT_TRUE(w.log().Contains("Connect not sent"));
    EXPECT_FALSE(w.log().Contains("Connect ignored"));
}

// Two different Worlds hand out IDs for room objects in turn. If the new master started from the
// same number as the old one, its object would clash with the first.
TEST_F(Room, ANewMasterMakesRoomObjectsWithFreshIds) {
    WriteTemplate("Thing", ThingTemplate());
    World& a = Join("Ann");
    World& b = Join("Bob");
    GameObject* first = Network::Of(a).InstantiateSceneObject("Thing", {}, {1, 0, 0, 0});
    ASSERT_NE(first, nullptr);
    // A World that is not the master gets null at once, and no object is made.
    EXPECT_EQ(Network::Of(b).InstantiateSceneObject("Thing", {}, {1, 0, 0, 0}), nullptr);
    Network::Of(a).SetMasterClient(Network::Of(b).player());
    Step(3);
    GameObject* second = Network::Of(b).InstantiateSceneObject("Thing", {}, {1, 0, 0, 0});
    ASSERT_NE(second, nullptr);
    EXPECT_NE(Id(second), Id(first));
    Step(3);
    // Ann still has her first object and now also a copy of Bob's.
    EXPECT_EQ(a.FindObjectsOfType<CallLog>().size(), 2u);
    EXPECT_FALSE(a.log().Contains("refused"));
}

TEST_F(Room, AMasterWhoHandsTheRoleOnAndLeavesAtOnceKeepsItsChoice) {
    World& a = Join("Ann");
    World& b = Join("Bob");
    World& c = Join("Cid");
    const int cid = Network::Of(c).player().ID;
    // No frame runs between the two calls, so the service gets the handover and the leave close
    // together. Taking the leave first would make Bob (2) master as the lowest remaining actor, in
    // place of Cid (3).
    Network::Of(a).SetMasterClient(Network::Of(c).player());
    Network::Of(a).LeaveRoom();
    Step(5);
    for (World* w : {&b, &c}) EXPECT_EQ(Network::Of(*w).masterClient().ID, cid) << w->name();
    EXPECT_EQ(WatcherOf(b).Count("master 2"), 0);  // the lowest remaining never had it
}

// A connection that never opened ends in OnConnectionFailed with one cause and no OnDisconnected.
// The first case reaches the service and is turned away for its version, the second finds nobody
// at the address.
TEST_F(Room, AConnectionThatNeverOpensReportsWhy) {
    struct Failed : Component {
        std::vector<DisconnectCause> causes;
        int disconnected = 0;
        void OnConnectionFailed(DisconnectCause c) override { causes.push_back(c); }
        void OnDisconnected(DisconnectCause) override { ++disconnected; }
    };
    const struct {
        std::string address, version;
        DisconnectCause cause;
    } cases[] = {{kService, "V1.0", DisconnectCause::WrongGameVersion},
                 {"nobody-here", kVersion, DisconnectCause::ConnectFailed}};
    for (const auto& c : cases) {
        // Has to be set before AddWorld, which copies the address into the new World's settings.
        serviceAddress_ = c.address;
        World& w = AddWorld("Ann");
        auto& probe = w.CreateGameObject("Probe").AddComponent<Failed>();
        Network::Of(w).ConnectUsingSettings(c.version);
        // 400 frames are 8 s of game time.
        Step(400);  // past the transport's give-up time
        EXPECT_EQ(probe.causes, (std::vector<DisconnectCause>{c.cause})) << c.address;
        EXPECT_EQ(probe.disconnected, 0);
        EXPECT_EQ(Network::Of(w).connectionState(), ConnectionState::Disconnected);
    }
}

}  // namespace
}  // namespace vx::testing
