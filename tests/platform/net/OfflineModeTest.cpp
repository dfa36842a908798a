// Offline mode: a room of one, made and joined at once, with calls and objects kept local.
#include "NetTestComponents.h"
#include "RoomFixture.h"

namespace vx::testing {
namespace {

class OfflineMode : public RoomOfWorlds {};

TEST_F(OfflineMode, CreatesAndJoinsAtOnceWithoutAnyService) {
    World& w = AddWorld("Solo", SetUpTestWorld);
    Network& net = Network::Of(w);
    net.SetOfflineMode(true);
    EXPECT_TRUE(net.connected());
    RoomOptions o;
    o.maxPlayers = 1;
    o.customRoomProperties.Set("MaxBots", std::uint8_t{3});
    ASSERT_TRUE(net.CreateRoom("Offline123", o));

    // No frame has run: the callbacks came during the calls themselves.
    EXPECT_EQ(WatcherOf(w).seen, (std::vector<std::string>{"connected", "created", "joined"}));
    EXPECT_TRUE(net.inRoom());
    EXPECT_EQ(net.connectionStateDetailed(), "Joined");
    EXPECT_EQ(net.room()->name, "Offline123");
    EXPECT_EQ(net.room()->customProperties.Get<std::uint8_t>("MaxBots"), std::uint8_t{3});
    EXPECT_EQ(net.room()->customProperties.Get<int>("MaxBots"), std::nullopt);  // a byte stays one
    EXPECT_TRUE(net.isMasterClient());
    EXPECT_TRUE(net.player().isLocal);

    Step(10);
    EXPECT_EQ(net_.Stats().datagrams, 0u);
}

TEST_F(OfflineMode, RunsCallsOnSelfExactlyWhenTheTargetIncludesIt) {
    WriteTemplate("Thing", ThingTemplate());
    World& w = AddWorld("Solo", SetUpTestWorld);
    Network& net = Network::Of(w);
    net.SetOfflineMode(true);
    net.CreateRoom("Offline1");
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
        EXPECT_EQ(JournalOf(w).size(), c.runs ? 1u : 0u) << static_cast<int>(c.target);
    }
    JournalOf(w).clear();
    view.RPC("Note", net.player(), "to me");
    EXPECT_EQ(JournalOf(w),
              (std::vector<std::string>{"Thing#" + std::to_string(view.viewID()) + " note to me"}));

    Ref<GameObject> kept(thing);
    EXPECT_TRUE(net.Destroy(*thing));
    Step();
    EXPECT_FALSE(kept);
    EXPECT_EQ(net_.Stats().datagrams, 0u);
}

TEST_F(OfflineMode, LeavingTheRoomRemovesThePlayersObjects) {
    WriteTemplate("Thing", ThingTemplate());
    World& w = AddWorld("Solo", SetUpTestWorld);
    Network& net = Network::Of(w);
    net.SetOfflineMode(true);
    net.CreateRoom("Offline1");
    Ref<GameObject> a(net.Instantiate("Thing", {}, Quaternion{1, 0, 0, 0}));
    Ref<GameObject> b(net.InstantiateSceneObject("Thing", {}, Quaternion{1, 0, 0, 0}));
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(b->GetComponent<NetworkView>()->isSceneView());
    EXPECT_TRUE(b->GetComponent<NetworkView>()->isMine());  // the master controls room objects

    EXPECT_TRUE(net.LeaveRoom());
    EXPECT_EQ(WatcherOf(w).Count("left"), 1);
    Step();
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_FALSE(net.inRoom());
}

}  // namespace
}  // namespace vx::testing
