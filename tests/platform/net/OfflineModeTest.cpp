// Offline mode: a room of one without any service, on the same path and timing as online.
#include "NetTestComponents.h"
#include "RoomFixture.h"

namespace vx::testing {
namespace {

// Plays rooms of one player in a World switched to offline mode, and compares what a script sees
// there with an online run. Requests such as CreateRoom and RPC return at once, while their
// callbacks and calls run in a later Step, so the tests look both before and after stepping.
// Instantiate differs: the object and its view are there on return. Where no service may be
// involved, the tests check that the shared net_ counted no datagrams.
class OfflineMode : public RoomOfWorlds {};

// A small game script: makes a room once connected, sets a property once in it, then spawns
// an object and sends it a buffered call with delivery paused.
class RoomScript : public Component {
public:
    void OnConnectedToMaster() override {
        Write("connected");
        Net().CreateRoom("Script");
        // Written right after the request, so its place before "created" in the journal shows that
        // CreateRoom does not run the callback from inside itself.
        Write("create asked");
    }
    void OnCreatedRoom() override { Write("created"); }
    void OnJoinedRoom() override {
        Write("joined as " + std::to_string(Net().player().ID));
        Net().SetRoomCustomProperty("round", 1);
    }
    // Spawns on every property change, which is why the script sets just one property, once. The
    // spawn line lands before "paused" because OnNetworkInstantiate runs inside Instantiate, while
    // the call made after the pause has to wait.
    void OnRoomPropertiesChanged(const PropertyTable& changed) override {
        Write("room " + changed.entries().front().key);
        GameObject* thing = Net().Instantiate("Thing", {}, Quaternion{1, 0, 0, 0});
        Net().SetMessageQueueRunning(false);
        thing->GetComponent<NetworkView>()->RPC("Note", RpcTarget::AllBuffered,
                                                std::string("hello"));
        Write("paused");
    }

private:
    Network& Net() { return Network::Of(GetWorld()); }
    void Write(const std::string& what) { JournalOf(GetWorld()).push_back(what); }
};

TEST_F(OfflineMode, AGameScriptSeesTheSameCallbacksInTheSameOrderOfflineAndOnline) {
    WriteTemplate("Thing", ThingTemplate());
    const std::vector<std::string> beforeResume{
        "connected",  "create asked",          "created", "joined as 1",
        "room round", "Thing#1001 spawn by 1", "paused"};
    // Offline has to go first: both passes share net_, and the datagrams of an online World would
    // spoil the zero expected at the end of the offline pass.
    for (bool offline : {true, false}) {
        SCOPED_TRACE(offline ? "offline" : "online");
        World& w = AddWorld(offline ? "Solo" : "Host", [](World& world) {
            SetUpTestWorld(world);
            world.CreateGameObject("Script").AddComponent<RoomScript>();
        });
        Network& net = Network::Of(w);
        if (offline)
            net.SetOfflineMode(true);
        else
            net.ConnectUsingSettings(kVersion);
        EXPECT_TRUE(JournalOf(w).empty()) << "callbacks wait for the network phase";

        // The pause is the last thing the script does, so a stopped queue means the whole chain of
        // callbacks has run.
        ASSERT_TRUE(StepUntil([&] { return !net.isMessageQueueRunning(); }));
        EXPECT_EQ(JournalOf(w), beforeResume);
        Step(5);
        EXPECT_EQ(JournalOf(w), beforeResume) << "a paused queue holds the call back";
        net.SetMessageQueueRunning(true);
        Step();
        auto expected = beforeResume;
        expected.push_back("Thing#1001 note hello");
        EXPECT_EQ(JournalOf(w), expected);

        net.LeaveRoom();
        // Offline the answer is there in the next frame. Online the request has to reach the
        // service and come back, so ten frames (0.2 s) are allowed.
        Step(offline ? 1 : 10);
        EXPECT_FALSE(net.inRoom());
        EXPECT_EQ(WatcherOf(w).Count("left"), 1);
        if (offline) {
            EXPECT_EQ(net_.Stats().datagrams, 0u);
        }
    }
}

TEST_F(OfflineMode, KeepsTheRoomAsOnlineDoesWithoutAnyService) {
    World& w = AddWorld("Solo", SetUpTestWorld);
    Network& net = Network::Of(w);
    net.SetOfflineMode(true);
    EXPECT_TRUE(net.connected());
    RoomOptions o;
    o.maxPlayers = 1;
    o.customRoomProperties.Set("MaxBots", std::uint8_t{3});
    ASSERT_TRUE(net.CreateRoom("Offline123", o));
    // The first request is still waiting for its answer, and that already blocks a second one.
    EXPECT_FALSE(net.CreateRoom("Twice", o)) << "one room at a time";
    EXPECT_FALSE(net.inRoom()) << "the room exists once its answer is drained";
    Step();

    EXPECT_EQ(WatcherOf(w).seen, (std::vector<std::string>{"connected", "created", "joined"}));
    EXPECT_TRUE(net.inRoom());
    EXPECT_EQ(net.connectionStateDetailed(), "Joined");
    EXPECT_EQ(net.room()->name, "Offline123");
    EXPECT_EQ(net.room()->customProperties.Get<std::uint8_t>("MaxBots"), std::uint8_t{3});
    EXPECT_EQ(net.room()->customProperties.Get<int>("MaxBots"), std::nullopt);  // a byte stays one
    EXPECT_TRUE(net.isMasterClient());
    EXPECT_TRUE(net.player().isLocal);
    EXPECT_EQ(net.player().nickname, "Solo");

    net.SetPlayerCustomProperty("Kills", 2);
    // The player's own property can be read before any frame runs, but its callback still waits
    // for the Step below.
    EXPECT_EQ(net.player().customProperties.Get<int>("Kills"), 2) << "written at once";
    EXPECT_TRUE(net.SetRoomOpen(false));
    Step();
    // Being the last entry also shows that closing the room, asked for after the property, adds
    // nothing to what the Watcher records.
    EXPECT_EQ(WatcherOf(w).seen.back(), "player 1 Kills;");
    EXPECT_FALSE(net.room()->open);

    net.Disconnect();
    Step();
    EXPECT_EQ(WatcherOf(w).Count("left"), 1);
    EXPECT_FALSE(net.connected());
    EXPECT_EQ(net_.Stats().datagrams, 0u);
}

// The only player is also the master, so every target runs here except the two Others variants.
// Each case clears the journal first, which also drops the spawn line before the first one.
TEST_F(OfflineMode, RunsCallsOnSelfExactlyWhenTheTargetIncludesIt) {
    WriteTemplate("Thing", ThingTemplate());
    World& w = AddWorld("Solo", SetUpTestWorld);
    Network& net = Network::Of(w);
    net.SetOfflineMode(true);
    net.CreateRoom("Offline1");
    Step();
    GameObject* thing = net.Instantiate("Thing", {1, 2, 3}, Quaternion{1, 0, 0, 0});
    ASSERT_NE(thing, nullptr);
    NetworkView& view = *thing->GetComponent<NetworkView>();
    EXPECT_TRUE(view.isMine());
    EXPECT_EQ(view.owner().ID, net.player().ID);
    EXPECT_EQ(thing->transform().position(), Vector3(1, 2, 3));

    const struct {
        RpcTarget target;
        bool runs;
    } cases[] = {{RpcTarget::All, true},
                 {RpcTarget::Others, false},
                 {RpcTarget::MasterClient, true},
                 {RpcTarget::AllBuffered, true},
                 {RpcTarget::OthersBuffered, false},
                 {RpcTarget::AllViaServer, true},
                 {RpcTarget::AllBufferedViaServer, true}};
    for (const auto& c : cases) {
        JournalOf(w).clear();
        view.RPC("Note", c.target, "x");
        EXPECT_TRUE(JournalOf(w).empty()) << "calls run in the network phase";
        Step();
        EXPECT_EQ(JournalOf(w).size(), c.runs ? 1u : 0u) << static_cast<int>(c.target);
    }
    JournalOf(w).clear();
    view.RPC("Note", net.player(), "to me");
    Step();
    EXPECT_EQ(JournalOf(w),
              (std::vector<std::string>{"Thing#" + std::to_string(view.viewID()) + " note to me"}));

    // The Ref turns false once the object is gone, whereas the raw pointer could not be tested
    // after that.
    Ref<GameObject> kept(thing);
    EXPECT_TRUE(net.Destroy(*thing));
    Step();
    EXPECT_FALSE(kept);
    EXPECT_EQ(net_.Stats().datagrams, 0u);
}

// Both ways out must take the room object along with the player's own, since no room is left to
// hold it. They differ in the connection: LeaveRoom stays connected, switching the mode off does
// not. The "left" callback must come through even when the mode was switched before it was
// delivered.
TEST_F(OfflineMode, LeavingTheRoomOrOfflineModeRemovesThePlayersObjects) {
    WriteTemplate("Thing", ThingTemplate());
    for (bool switchOff : {false, true}) {
        SCOPED_TRACE(switchOff ? "offline mode off" : "LeaveRoom");
        World& w = AddWorld("Solo", SetUpTestWorld);
        Network& net = Network::Of(w);
        net.SetOfflineMode(true);
        net.CreateRoom("Offline1");
        Step();
        Ref<GameObject> a(net.Instantiate("Thing", {}, Quaternion{1, 0, 0, 0}));
        Ref<GameObject> b(net.InstantiateSceneObject("Thing", {}, Quaternion{1, 0, 0, 0}));
        ASSERT_TRUE(a && b);
        EXPECT_TRUE(b->GetComponent<NetworkView>()->isSceneView());
        EXPECT_TRUE(b->GetComponent<NetworkView>()->isMine());  // the master controls room objects

        if (switchOff)
            net.SetOfflineMode(false);
        else
            EXPECT_TRUE(net.LeaveRoom());
        EXPECT_EQ(WatcherOf(w).Count("left"), 0) << "heard in the network phase";
        Step(2);
        EXPECT_EQ(WatcherOf(w).Count("left"), 1);
        EXPECT_FALSE(a);
        EXPECT_FALSE(b);
        EXPECT_FALSE(net.inRoom());
        EXPECT_EQ(net.connected(), !switchOff);
    }
}

}  // namespace
}  // namespace vx::testing
