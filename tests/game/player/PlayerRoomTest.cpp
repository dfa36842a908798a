// In a room: the owner's input drives only the owner's player; the copy on the other client
// holds still under that client's keys, and the owner's events carry its actor number.
#include <filesystem>
#include <fstream>

#include "PlayerFixture.h"
#include "game/common/MatchEventLog.h"
#include "tests/platform/net/RoomFixture.h"
#include "tests/TempPath.h"

namespace vx::game::test {
namespace {

// Gives both clients the same floor and the same player template, so a player instantiated on one
// can be built on the other too. The template's mouse look turns the body, which makes the yaw of
// the copy worth checking.
class PlayerRoom : public vx::testing::RoomOfWorlds {
protected:
    static void SetUpPlayer(World& w) {
        InstallPhysics(w);
        RegisterPhysicsComponents(w.registry());
        RegisterPlayerComponents(w.registry());
        GameObject& floor = w.CreateGameObject("Floor");
        // The box is 1 high, so its centre at -0.5 puts the top at y = 0, where the player's feet
        // start.
        floor.transform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>().size = {40, 1, 40};
    }
    void SetUp() override {
        WriteTemplate("Characters/Test",
                      {{"name", "Test"},
                       {"tag", "Player"},
                       {"components",
                        {{{"type", "NetworkView"}},
                         {{"type", "CharacterController"}, {"center", {0, 1, 0}}},
                         {{"type", "FPScontroller"}},
                         {{"type", "FPSinput"}},
                         {{"type", "FPSMouseLook"}, {"axes", "MouseX"}}}}});
    }
};

TEST_F(PlayerRoom, OnlyTheOwnersInputMovesItsPlayerAndItsEventsNameTheOwner) {
    World& a = InRoom("A", "Room", {}, SetUpPlayer);
    World& b = InRoom("B", "Room", {}, SetUpPlayer);
    ScriptedInput inA, inB;
    a.input().AddSource(&inA);
    b.input().AddSource(&inB);
    auto path = vx::test::TempPath("vx-player-room-events.jsonl");
    // Opened before the player exists, so the jump further down lands in this file.
    ASSERT_TRUE(MatchEventLog::Of(b).Open(path.string()));

    GameObject* mine = Network::Of(b).Instantiate("Characters/Test", {0, 0, 0}, math::Identity());
    ASSERT_NE(mine, nullptr);
    Step(10);
    // A has made no player of its own, so the tagged object found here is B's.
    GameObject* copy = a.FindWithTag("Player");
    ASSERT_NE(copy, nullptr) << "the copy arrived on A";

    // A's keys must not move B's player's copy; B's keys move B's player.
    inA.SetAxis("Vertical", 1);
    // Both axes stay set through the 63 steps below, so a copy that listened to A would drift and
    // turn well past the tolerances.
    inA.SetAxis("Mouse X", 3);
    inB.Press(KeyCode::Space);
    Step(3);
    inB.Release(KeyCode::Space);
    Step(60);
    EXPECT_NEAR(copy->transform().position().z, 0, 1e-4f);
    EXPECT_NEAR(copy->transform().eulerAngles().y, 0, 1e-3f);
    EXPECT_NEAR(mine->transform().position().z, 0, 1e-4f) << "B pressed no move key";

    MatchEventLog::Of(b).Close();
    std::ifstream in(path);
    std::string line, jumps;
    // Keeps the last jump line; without one, jumps stays empty and the search for the actor number
    // fails the test.
    while (std::getline(in, line))
        if (line.find("\"jump\"") != std::string::npos) jumps = line;
    std::filesystem::remove(path);
    int actorB = Network::Of(b).player().ID;
    EXPECT_NE(jumps.find("\"actor\":" + std::to_string(actorB)), std::string::npos) << jumps;
    a.input().RemoveSource(&inA);
    b.input().RemoveSource(&inB);
}

}  // namespace
}  // namespace vx::game::test
