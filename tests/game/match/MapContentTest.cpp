// The shipped maps and characters: what every map must hold, that the navigation mesh joins all
// spawn points, and that every character is fit to play or refused with where it is broken.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "game/GameSetup.h"
#include "game/autoplay/Autoplay.h"
#include "game/match/CharacterCheck.h"
#include "game/match/MatchLauncher.h"
#include "game/match/RoomMultiplayerMenu.h"
#include "game/match/SpawnRules.h"
#include "game/player/FPScontroller.h"
#include "game/player/PlayerNetworkController.h"
#include "game/player/SpawnProtection.h"
#include "platform/nav/NavMesh.h"
#include "platform/net/Network.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "tests/SanitizerRuns.h"
#include "tests/game/ShippedMaps.h"

using namespace vx;
using namespace vx::game;
using game::RoomMultiplayerMenu;
using game::ClientOptions;
using game::CreateGameWorld;

namespace {

// Checks the shipped maps and characters by loading them into a real game World and playing on
// them. This helper builds that World offline in a "TDM" room, giving the room up to ten frames to
// open, and most tests then load a map and step once before they look at it. The map tests run
// once for each shipped map, from spawn counts and walls through navigation paths to long
// simulated play. The character tests run the template checker over the shipped files and over a
// small body broken in one way at a time.
std::unique_ptr<World> OfflineGame() {
    ClientOptions o;
    o.logToConsole = false;
    o.network.offlineMode = true;
    auto world = CreateGameWorld(o);
    Network& net = Network::Of(*world);
    RoomOptions room;
    room.customRoomProperties.Set("GameMode", std::string("TDM"));
    net.CreateRoom("Offline1", room);
    for (int i = 0; i < 10 && !net.inRoom(); ++i) world->Step(0.02f);
    return world;
}

class ShippedMap : public vx::test::ShippedMapTest {};

TEST_P(ShippedMap, HoldsTeamsWaveSpawnsCameraAndMusicAtAPlayableSize) {
    auto world = OfflineGame();
    ASSERT_TRUE(world->sceneManager().LoadSceneNow(GetParam()));
    world->Step(0.02f);
    auto& menu = *world->Instance<RoomMultiplayerMenu>();
    EXPECT_TRUE(menu.CompareTag("Network"));
    EXPECT_GE(menu.team_1.LiveSpawnPoints().size(), 8u);
    EXPECT_GE(menu.team_2.LiveSpawnPoints().size(), 8u);
    EXPECT_GE(menu.team_3.LiveSpawnPoints().size(), 8u);
    EXPECT_GE(menu.AISpawnPoints.size(), 8u);
    EXPECT_TRUE(menu.roomCamera && menu.audioTdmDm && menu.audioZombieMode);
    auto* floor = world->Find("Ground/Floor")->GetComponent<BoxCollider>();
    ASSERT_NE(floor, nullptr);
    // Only the two horizontal sides are bounded, each to between 60 and 120; the floor's thickness
    // is free.
    for (float extent : {floor->size.x, floor->size.z}) {
        EXPECT_GE(extent, 60);
        EXPECT_LE(extent, 120);
    }
}

TEST_P(ShippedMap, EachBaseIsWalledBySpawnProtectionThatOnlyItsTeamPassesInTeamDeathmatch) {
    auto world = OfflineGame();  // "TDM"
    ASSERT_TRUE(world->sceneManager().LoadSceneNow(GetParam()));
    world->Step(0.02f);
    std::map<std::string, int> walls;
    for (SpawnProtection* wall : world->FindObjectsOfType<SpawnProtection>()) {
        // A missing key starts at 0, so the first wall of a team makes its count 1.
        ++walls[wall->Team];
        EXPECT_NE(wall->GetComponent<Collider>(), nullptr);
        auto* look = wall->GetComponent<MeshRenderer>();
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(look->color.a, 0) << "unseen until shot";
    }
    EXPECT_GE(walls["Team_1"], 3);
    EXPECT_GE(walls["Team_2"], 3);
    // The two lookups above create their keys even when a team has no walls, so this line can only
    // fail on a third Team value, such as a misspelt or blank one.
    EXPECT_EQ(walls.size(), 2u);
    auto& menu = *world->Instance<RoomMultiplayerMenu>();
    menu.SpawnPlayer("Team_2");
    world->Step(0.02f);
    auto* controller = menu.Player->GetComponent<PlayerNetworkController>();
    // The count together with the check of each entry below ties the list to the player's own
    // team: as many colliders as Team_2 has walls, and none from the other base.
    EXPECT_EQ(static_cast<int>(controller->ProtectionColliders.size()), walls["Team_2"]);
    for (auto& c : controller->ProtectionColliders)
        EXPECT_EQ(c->GetComponent<SpawnProtection>()->Team, "Team_2");
}

TEST_P(ShippedMap, EverySpawnPointReachesEveryOtherOnTheNavigationMesh) {
    auto world = OfflineGame();
    ASSERT_TRUE(world->sceneManager().LoadSceneNow(GetParam()));
    world->Step(0.02f);
    auto& menu = *world->Instance<RoomMultiplayerMenu>();
    NavMesh& nav = NavMesh::Of(*world);
    ASSERT_TRUE(nav.hasMesh());
    std::vector<Vector3> points;
    // The points compared are those of team_1 and team_2 and the AI spawns.
    for (auto* team : {&menu.team_1, &menu.team_2})
        for (Transform* t : team->LiveSpawnPoints()) points.push_back(t->position());
    for (auto& p : menu.AISpawnPoints) points.push_back(p->transform().position());
    for (const Vector3& p : points) {
        NavMeshHit hit;
        // Each point must lie within 0.6 of the mesh. Checking this first keeps a misplaced spawn
        // from showing up later as a puzzling path failure.
        ASSERT_TRUE(nav.SamplePosition(p, hit, 0.6f)) << p.x << "," << p.z;
    }
    // The inner loop takes every third partner to save time: point 0 is paired with 1, 4, 7 and so
    // on, point 1 with 2, 5, 8. The pair of i and i + 1 is always among them, so an unbroken chain
    // still runs through all the points.
    for (size_t i = 0; i < points.size(); ++i)
        for (size_t j = i + 1; j < points.size(); j += 3) {
            auto path = nav.CalculatePath(points[i], points[j]);
            ASSERT_FALSE(path.empty());
            // A path that is not empty may still end short of its goal, so its last point must
            // come within 1 of the target.
            EXPECT_LT(glm::distance(path.back(), points[j]), 1.0f)
                << GetParam() << ": " << points[i].x << "," << points[i].z << " to " << points[j].x
                << "," << points[j].z;
        }
}

// The first broken rule of one frame of play, or "".
std::string BrokenRule(World& world, game::FPScontroller& motor, game::Autoplay& autoplay) {
    // The rules are tried in order and the first one broken names the failure, with the feet's
    // position and the time, so that the frame can be found again.
    Vector3 feet = motor.transform().position();
    auto where = [&](const char* what) {
        return std::string(what) + " at (" + std::to_string(feet.x) + ", " +
               std::to_string(feet.y) + ", " + std::to_string(feet.z) + ") after " +
               std::to_string(world.time().time) + " s";
    };
    if (motor.OutOfBounds()) return where("left the map");
    NavMeshHit near;  // only when grounded: a jump passes over what is not walkable
    if (motor.IsGrounded() && !NavMesh::Of(world).SamplePosition(feet, near, 1.5f))
        return where("off the walkable area");
    RaycastHit ground;
    // The ray starts 0.6 above the feet and is 1.5 long, so it ends 0.9 below them. Starting
    // higher lets it find a floor the feet have already sunk through. With feet at y = 0, a
    // surface at 0.04 passes and one at 0.06 fails. A hit on the walker's own body gives no
    // verdict.
    if (Physics::Of(world).Raycast(feet + Vector3(0, 0.6f, 0), {0, -1, 0}, ground, 1.5f) &&
        ground.transform() && !ground.transform()->IsChildOf(motor.transform()) &&
        ground.point.y > feet.y + 0.05f)
        return where("sank into the floor");
    // Standing still for a moment is allowed; only more than 5 s without getting on counts.
    if (autoplay.stuckFor() > 5) return where("stuck for 5 s");
    return "";
}

// Ten minutes of play at every frame rate; the sanitizer build, many times slower, plays the
// first two minutes at one rate per map.
constexpr float kSoakSeconds = vx::test::kSanitized ? 120 : 600;

TEST_P(ShippedMap, SimulatedPlayersPlayTenMinutesAtEveryFrameRateWithoutLeavingTheMap) {
    for (float fps : vx::test::SoakFrameRates(MapIndex())) {
        SCOPED_TRACE(fps);
        ClientOptions o;
        o.logToConsole = false;
        // Both seeds come from the frame rate, so a failing run can be repeated: at 30 fps the
        // game gets 30 and the autoplay 41.
        o.seed = static_cast<uint64_t>(fps);
        o.network.offlineMode = true;
        auto world = CreateGameWorld(o);
        game::MatchLaunch launch;
        launch.map = GetParam();
        std::string error;
        ASSERT_TRUE(game::LaunchMatch(*world, launch, error)) << error;
        auto& menu = *world->Instance<RoomMultiplayerMenu>();
        // Attached once, before the loop; the player it moves may change with each respawn, and so
        // the motor is looked up afresh in every frame.
        auto& autoplay = game::Autoplay::Attach(*world, static_cast<uint64_t>(fps) + 11);
        std::string broken;
        // The number of steps grows with the rate so that the simulated time stays the same: 600 s
        // at 60 fps are 36000 steps. The first broken rule ends the loop, which keeps its message.
        for (int i = 0, n = static_cast<int>(kSoakSeconds * fps); i < n && broken.empty(); ++i) {
            world->Step(1 / fps);
            // A hard fall can kill the walker: the rules hold for each life, not the wait between.
            GameObject* player = menu.Player.Get();
            auto* motor = player ? player->GetComponent<game::FPScontroller>() : nullptr;
            if (motor) broken = BrokenRule(*world, *motor, autoplay);
        }
        EXPECT_EQ(broken, "");
        // An average of 2.5 a second, or 1500 over ten minutes. Without it, a walker who hardly
        // moved or was seldom alive could pass the rules above.
        EXPECT_GT(autoplay.summary().distanceWalked, kSoakSeconds * 2.5f);
    }
}

// Every TEST_P above runs once per entry of kShippedMaps, so a map added to that list gets all of
// these checks.
INSTANTIATE_TEST_SUITE_P(Maps, ShippedMap, ::testing::ValuesIn(vx::test::kShippedMaps));

TEST(ShippedCharacters, EveryTemplateIsFitToPlayAndSpawnsOnRoyale) {
    auto world = OfflineGame();
    int checked = 0;
    for (auto& entry : std::filesystem::recursive_directory_iterator(
             std::filesystem::path(world->contentDir()) / "resources/Characters")) {
        // Other files may lie beside the templates; they are neither parsed nor counted.
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        auto root = nlohmann::json::parse(in);
        EXPECT_EQ(game::CheckCharacterTemplate(root, entry.path().string()), "");
        ++checked;
    }
    // The lower bound also keeps the loop from passing on an empty folder, where nothing would
    // have been checked.
    EXPECT_GE(checked, 9);  // the five the profile names and at least two more per team
    ASSERT_TRUE(world->sceneManager().LoadSceneNow("Royale"));
    world->Step(0.02f);
    auto& menu = *world->Instance<RoomMultiplayerMenu>();
    for (const char* team : {"Team_1", "Team_2", "Zombie"}) {
        menu.SpawnPlayer(team);
        world->Step(0.02f);
        ASSERT_TRUE(menu.Player) << team;
        EXPECT_TRUE(menu.Player->transform().Find("CameraMount"));
    }
    // The figure is there for the others; its own player sees through it.
    GameObject& body = menu.Player->transform().Find("Body")->gameObject();
    // The player is the one left by the loop's last pass, "Zombie", so the figure examined here is
    // that team's.
    EXPECT_GT(body.transform().childCount(), 5);
    for (MeshRenderer* r : body.GetComponentsInChildren<MeshRenderer>(true))
        EXPECT_FALSE(r->enabled());
}

TEST(CharacterCheck, RefusesBrokenBodiesWithFileObjectAndField) {
    // The smallest body the checker accepts. It has exactly three hit boxes under Body, so taking
    // one away breaks the rule. The tagged Capsule does not count as one: the "no hit boxes" case
    // still has it beside two others and is refused.
    auto good = nlohmann::json::parse(R"({"name": "P", "components": [
        {"type": "NetworkView"}, {"type": "CharacterController"}],
      "children": [
        {"name": "Capsule", "tag": "Capsule", "components": [{"type": "CapsuleCollider"}]},
        {"name": "Body", "children": [
          {"name": "Head", "components": [{"type": "SphereCollider"}]},
          {"name": "Torso", "components": [{"type": "BoxCollider"}]},
          {"name": "Leg", "components": [{"type": "CapsuleCollider", "height": 0.8}]}]},
        {"name": "CameraMount"}]})");
    // The whole body must pass first, or a refusal below could come from something other than the
    // damage done.
    EXPECT_EQ(game::CheckCharacterTemplate(good, "p.json"), "");
    // Each case does one piece of damage, and expected is the part of the message that must
    // appear. The infinite height is made in code, as 1e308 * 10 overflows a double, because JSON
    // text has no way to write infinity.
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> breakIt;
        const char* expected;
    } cases[] = {
        {"no controller", [](auto& j) { j["components"].erase(1); },
         "p.json: P: components: no CharacterController"},
        {"no capsule", [](auto& j) { j["children"][0]["tag"] = "Untagged"; },
         "p.json: P: Capsule: no collider tagged"},
        {"no hit boxes", [](auto& j) { j["children"][1]["children"].erase(0); },
         "fewer than three hit-box colliders"},
        {"no mount", [](auto& j) { j["children"].erase(2); }, "p.json: P: CameraMount"},
        {"infinite height",
         [](auto& j) { j["children"][1]["children"][2]["components"][0]["height"] = 1e308 * 10; },
         "p.json: P/Body/Leg: CapsuleCollider.height: number is not finite"},
    };
    for (auto& c : cases) {
        // A fresh copy for each case, so that the damage does not add up and the later indices
        // still point at the intended children.
        auto broken = good;
        c.breakIt(broken);
        // A substring search, since some expected texts leave out the file and object that come
        // before them.
        EXPECT_NE(game::CheckCharacterTemplate(broken, "p.json").find(c.expected),
                  std::string::npos)
            << c.what << ": " << game::CheckCharacterTemplate(broken, "p.json");
    }
}

}  // namespace
