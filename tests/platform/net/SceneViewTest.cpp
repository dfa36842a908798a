// Views placed in a scene: owned by the room, controlled by whoever is master.
#include <filesystem>
#include <fstream>

#include "NetTestComponents.h"
#include "RoomFixture.h"
#include "net/client/ClientSession.h"

namespace vx::testing {
namespace {

// Puts the same scene into each client's world, so views 5 and 6 exist everywhere under the same
// ids without being instantiated over the network. Tests write a StateProbe or send an RPC in one
// world, call Step to let messages travel, then read the probe or journal of another world.
class SceneViews : public RoomOfWorlds {
protected:
    static nlohmann::json Arena() {
        return {{"name", "Arena"},
                {"objects",
                 {{{"name", "Waves"},
                   {"components",
                    {{{"type", "NetworkView"}, {"viewID", 5}, {"observed", {"StateProbe"}}},
                     {{"type", "CallLog"}},
                     {{"type", "StateProbe"}}}}},
                  {{"name", "Sleeper"},
                   {"active", false},
                   {"components", {{{"type", "NetworkView"}, {"viewID", 6}}}}}}}};
    }
    // Joins the room before loading the scene, so the first caller becomes master. The load is
    // checked with EXPECT because ASSERT cannot be used in a function that returns a value.
    World& Enter(const std::string& nickname) {
        World& w = InRoom(nickname, "Room", {}, SetUpTestWorld);
        EXPECT_TRUE(w.sceneManager().LoadSceneFromJson("Arena", Arena(), "Arena.json"));
        return w;
    }
    static StateProbe& Probe(World& w) {
        return *Network::Of(w).FindView(5)->GetComponent<StateProbe>();
    }
};

TEST_F(SceneViews, TheMasterControlsThemAndHandsThemOn) {
    World& a = Enter("Ann");
    World& b = Enter("Bob");
    Network& na = Network::Of(a);
    Network& nb = Network::Of(b);
    ASSERT_NE(nb.FindView(5), nullptr);
    EXPECT_NE(nb.FindView(6), nullptr);  // asleep, yet reachable
    EXPECT_TRUE(na.FindView(5)->isMine());
    EXPECT_FALSE(nb.FindView(5)->isMine());
    EXPECT_EQ(nb.FindView(5)->owner().nickname, "Ann");

    // Bob makes the call but only Ann's copy runs it, so his own journal must stay empty.
    nb.FindView(5)->RPC("Note", RpcTarget::MasterClient, "to master");
    Probe(a).count = 41;
    Step(10);
    EXPECT_EQ(JournalOf(a), (std::vector<std::string>{"Waves#5 note to master"}));
    EXPECT_TRUE(JournalOf(b).empty());
    EXPECT_EQ(Probe(b).count, 41);

    na.SetMasterClient(nb.player());
    Step(3);
    EXPECT_FALSE(na.FindView(5)->isMine());
    EXPECT_TRUE(nb.FindView(5)->isMine());
    // A value other than the 41 both sides already hold, so seeing 42 in Ann's world proves that
    // state now flows from Bob.
    Probe(b).count = 42;
    Step(10);
    EXPECT_EQ(Probe(a).count, 42);
}

TEST_F(SceneViews, StateFromSomeoneWhoDoesNotControlTheViewIsDropped) {
    World& a = Enter("Ann");
    World& b = Enter("Bob");
    Probe(a).count = 1;
    Step(10);
    ASSERT_EQ(Probe(b).count, 1);

    // A client that speaks the protocol directly and claims the room's view.
    auto endpoint = net_.CreateEndpoint("intruder");
    // A bare session with no World behind it, so the test must call Update itself, here and after
    // each send.
    net::ClientSession intruder(*endpoint);
    intruder.Connect(kService, kVersion, 0);
    StepUntil([&] {
        intruder.Update(now_);
        return intruder.IsConnected();
    });
    intruder.JoinRoom("Room");
    StepUntil([&] {
        intruder.Update(now_);
        net::ClientEvent e;
        while (intruder.PollEvent(e)) {
        }
        return intruder.Room() != nullptr;
    });
    NetworkStream forged;
    StateProbe fake;
    fake.count = 666;
    // Written by the probe's own serializer, so the payload is well formed and control of the view
    // is the only ground for dropping it.
    fake.OnSerializeNetworkView(forged, {});
    intruder.SendState(5, forged.values());
    intruder.Update(now_);
    Step(3);
    EXPECT_EQ(Probe(b).count, 1);
    EXPECT_TRUE(b.log().Contains("State of view 5 from player 3, who does not control it"));
}

TEST_F(SceneViews, AJoinerThatPausesToLoadTheMapGetsTheRoomsHistoryInsideIt) {
    WriteTemplate("Thing", ThingTemplate());
    std::filesystem::create_directories(contentDir_ / "scenes");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before LoadScene reads it.
    std::ofstream(contentDir_ / "scenes" / "Arena.json") << Arena().dump();
    World& a = Enter("Ann");
    Network::Of(a).FindView(5)->RPC("Note", RpcTarget::AllBuffered, "early");
    GameObject* thing = Network::Of(a).Instantiate("Thing", {}, {1, 0, 0, 0});
    Step(3);

    // As the lobby does: stop delivery on joining, load the map, start delivery in the map.
    struct Loader : Component {
        void OnJoinedRoom() override {
            // Must come before the load: the buffered RPC is addressed to view 5, which does not
            // exist in this world until Arena is loaded.
            GetWorld().isMessageQueueRunning = false;
            GetWorld().sceneManager().LoadScene("Arena");
        }
    };
    World& b = Connected("Bob", [](World& w) {
        SetUpTestWorld(w);
        w.CreateGameObject("Lobby").AddComponent<Loader>();
    });
    Network::Of(b).JoinRoom("Room");
    StepUntil([&] { return b.sceneManager().activeSceneName() == "Arena"; });
    Step(5);
    // The map has been loaded for five steps, yet nothing may arrive while the queue is stopped.
    EXPECT_TRUE(JournalOf(b).empty());
    b.isMessageQueueRunning = true;
    Step();
    // The history replays in the order it was made, the RPC first and then the spawn by player 1,
    // Ann.
    EXPECT_EQ(JournalOf(b),
              (std::vector<std::string>{
                  "Waves#5 note early",
                  "Thing#" + std::to_string(thing->GetComponent<NetworkView>()->viewID()) +
                      " spawn by 1"}));
    NetworkView* copy = Network::Of(b).FindView(thing->GetComponent<NetworkView>()->viewID());
    ASSERT_NE(copy, nullptr);
    // The spawned copy must belong to the loaded map, not to the lobby scene that was active on
    // joining.
    EXPECT_EQ(copy->gameObject().scene(), &b.ActiveScene());
}

}  // namespace
}  // namespace vx::testing
