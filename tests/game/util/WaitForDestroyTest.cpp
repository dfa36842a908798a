// Tests of WaitForDestroy in and out of a room: the owner's timer removes the object everywhere,
// another client's timer never does, and outside a room it is a local destruction.
#include <gtest/gtest.h>

#include "UtilWorld.h"
#include "game/util/WaitForDestroy.h"
#include "game/util/scene.h"
#include "platform/net/NetworkView.h"
#include "tests/platform/net/RoomFixture.h"

namespace vx::game {
namespace {

// Runs several worlds as clients of one room to see whose timer may remove a shared object.
// WriteFlare has to come before Instantiate, because it writes the template that the call names.
// After that the tests step the worlds together and count the copies left in each. The last test
// needs no room and uses a single world.
class WaitForDestroyRoom : public testing::RoomOfWorlds {
protected:
    static void SetUp(World& w) { RegisterUtilComponents(w.registry()); }
    World& Join(const std::string& nickname) { return InRoom(nickname, "Room", {}, SetUp); }
    void WriteFlare() {
        WriteTemplate(
            "Flare",
            {{"name", "Flare"},
             {"components",
              {{{"type", "NetworkView"}}, {{"type", "WaitForDestroy"}, {"lifeTime", 1.0}}}}});
    }
    size_t Count(World& w) { return w.FindObjectsOfType<WaitForDestroy>().size(); }
    // Adding 0.5 before the cast rounds to the nearest whole number of frames instead of cutting
    // down.
    void Seconds(double s) { Step(int(s / kFrame + 0.5)); }
};

TEST_F(WaitForDestroyRoom, OwnersTimerRemovesTheObjectOnEveryClient) {
    WriteFlare();
    World& a = Join("Ann");
    World& b = Join("Bob");
    // Ann creates the flare and therefore owns it; Bob receives a copy.
    Network::Of(a).Instantiate("Flare", {}, Quaternion{1, 0, 0, 0});
    Seconds(0.5);
    ASSERT_EQ(Count(a), 1u);
    ASSERT_EQ(Count(b), 1u);
    EXPECT_FALSE(a.FindObjectOfType<WaitForDestroy>()->escape);
    // The total is now 1.2 s, past the template's lifetime of 1.0 s.
    Seconds(0.7);
    EXPECT_EQ(Count(a), 0u);
    EXPECT_EQ(Count(b), 0u);
}

TEST_F(WaitForDestroyRoom, AnotherClientsTimerNeverDestroysTheObject) {
    WriteFlare();
    World& a = Join("Ann");
    World& b = Join("Bob");
    GameObject* flare = Network::Of(a).Instantiate("Flare", {}, Quaternion{1, 0, 0, 0});
    // This changes Ann's copy alone. Bob's keeps the template's 1.0 s and runs out well within the
    // three seconds.
    flare->GetComponent<WaitForDestroy>()->lifeTime = 100;  // the owner waits long
    Seconds(3);
    EXPECT_EQ(Count(a), 1u);
    EXPECT_EQ(Count(b), 1u) << "Bob's copy runs out first but is not Bob's to destroy";
}

TEST_F(WaitForDestroyRoom, SceneButtonLeavesTheServiceBeforeLoading) {
    std::filesystem::create_directories(contentDir_ / "scenes");
    std::ofstream(contentDir_ / "scenes" / "Main.json") << R"({"name": "Main", "objects": []})";
    World& a = Join("Ann");
    a.CreateGameObject("Exit").AddComponent<scene>().loadScene("Main");
    // Step counts frames, not seconds: three frames must be enough to leave the room, disconnect
    // and load.
    Step(3);
    EXPECT_FALSE(Network::Of(a).inRoom());
    EXPECT_FALSE(Network::Of(a).connected());
    EXPECT_EQ(a.sceneManager().activeSceneName(), "Main");
}

TEST(WaitForDestroy, OutsideARoomItIsALocalDestruction) {
    test::UtilWorld w;
    GameObject& go = w.world.CreateGameObject("Spark");
    go.AddComponent<NetworkView>();
    auto& timer = go.AddComponent<WaitForDestroy>();
    EXPECT_TRUE(timer.escape);
    Ref<GameObject> ref(&go);
    // No lifetime is set here, so 1.9 s and 2.1 s bracket the default.
    w.Run(1.9);
    EXPECT_TRUE(ref);
    w.Run(0.2);
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace vx::game
