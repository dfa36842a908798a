// Navigation in the arena: sampling, line tests, agents walking around obstacles, bad requests.
#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderComponents.h"

namespace vx::test {
namespace {

// Checks navigation queries and walking agents, mostly in the Arena scene. The fixture sets up a
// world with physics and navigation; loading a scene then builds the mesh, and agents are added
// afterwards or come with the scene. NavMesh answers questions about points, lines and paths at
// once, while a NavMeshAgent moves along its path as the world is stepped. The last test leaves
// the fixture aside and compares worlds that share a built mesh with one that has its own.
WorldOptions Quiet() {
    WorldOptions o;
    o.name = "nav";
    o.logToConsole = false;
    return o;
}

// The constructor registers the component types before any scene is loaded, because scene content
// names its components by type. It loads nothing itself: each test calls LoadArena or brings its
// own JSON.
class Navigation : public ::testing::Test {
protected:
    Navigation() : world(Quiet()) {
        InstallPhysics(world);
        InstallNavigation(world);
        RegisterPhysicsComponents(world.registry());
        RegisterRenderComponents(world.registry());  // the arena is drawn too
        RegisterNavComponents(world.registry());
        nav = &NavMesh::Of(world);
    }
    // The switch and the mesh build are both done when this returns, so nav can be queried without
    // stepping the world.
    void LoadArena() {
        ASSERT_TRUE(world.sceneManager().LoadSceneNow("Arena"));
        ASSERT_TRUE(nav->hasMesh());
    }
    // The position is set before the component is added, because the agent looks for the mesh
    // around its object as soon as it is created. The other way round it would search near the
    // origin.
    NavMeshAgent& Agent(Vector3 at) {
        GameObject& go = world.CreateGameObject("Bot");
        go.transform().SetPosition(at);
        return go.AddComponent<NavMeshAgent>();
    }
    World world;
    // Not owned: it belongs to world and stays the same object across scene loads, while the mesh
    // inside it changes.
    NavMesh* nav = nullptr;
};

TEST_F(Navigation, SamplingFindsTheNearestMeshPointWithinRangeAndNoneOutsideIt) {
    LoadArena();
    struct Case {
        Vector3 point;
        float range;
        bool found;
        Vector3 expect;
    };
    // Range is the greatest distance from the asked point to the mesh. From z -20.3 the edge at
    // -21.1 is 0.8 away, within 2, while the point 10 above the floor is out of reach of the same
    // range.
    Case cases[] = {
        {{0, 1, 24}, 2, true, {0, 0, 24}},  // above open floor
        {{0, 0, -20.3f},
         2,
         true,
         {0, 0, -21.1f}},             // inside the obstacle: its near edge, grown by the radius
        {{0, 10, 24}, 2, false, {}},  // too high above
        {{40, 0, 0}, 5, false, {}},   // outside the walls
        {{-20, 2.5f, 16}, 1, true, {-20, 2, 16}},  // on the platform above the gentle ramp
    };
    for (const Case& c : cases) {
        NavMeshHit hit;
        bool found = nav->SamplePosition(c.point, hit, c.range);
        ASSERT_EQ(found, c.found) << c.point.x << "," << c.point.y << "," << c.point.z;
        // The flag in the result must agree with the return value on a miss as well.
        EXPECT_EQ(hit.hit, c.found);
        if (!found) continue;
        EXPECT_NEAR(hit.position.x, c.expect.x, 0.25f);
        EXPECT_NEAR(hit.position.y, c.expect.y, 0.15f);
        EXPECT_NEAR(hit.position.z, c.expect.z, 0.25f);
        // The distance is measured in all three dimensions, so the first case, 1 above the floor,
        // gives about 1.
        EXPECT_NEAR(hit.distance, glm::length(hit.position - c.point), 1e-4f);
        EXPECT_LE(hit.distance, c.range);
    }
    NavMeshHit hit;
    EXPECT_FALSE(nav->SamplePosition({0, 1, 24}, hit, 2, 0));  // no area asked for
}

TEST_F(Navigation, RaycastStopsAtTheObstacleButCrossesOpenFloor) {
    LoadArena();
    NavMeshHit hit;
    // True means the line was blocked and hit holds the place where it stopped; false means the
    // way is clear.
    EXPECT_TRUE(nav->Raycast({0, 0, -26}, {0, 0, -14}, hit));
    EXPECT_NEAR(hit.position.z, -21, 0.3f);
    EXPECT_FALSE(nav->Raycast({-10, 0, 24}, {10, 0, 24}, hit));
}

TEST_F(Navigation, AnAgentWalksAroundTheObstacleAndStopsWithinItsStoppingDistance) {
    LoadArena();
    NavMeshAgent& agent = Agent({0, 0, -26});
    agent.stoppingDistance = 0.5f;
    agent.speed = 4;
    ASSERT_TRUE(agent.isOnNavMesh());
    ASSERT_TRUE(agent.SetDestination({0, 0, -14}));
    EXPECT_TRUE(agent.hasPath());
    // The straight line from z -26 to z -14 is 12, so anything above 12.5 must include a detour.
    EXPECT_GT(agent.remainingDistance(), 12.5f);          // the way round is longer
    // The agent may go round either side, hence the absolute value.
    EXPECT_GT(std::abs(agent.steeringTarget().x), 5.5f);  // first heads for a corner
    bool entered = false;
    // 500 frames are 10 s, enough for 40 units at speed 4, which leaves room for the detour and
    // the slowing down.
    for (int i = 0; i < 500; ++i) {
        world.Step(0.02f);
        Vector3 p = agent.transform().position();
        // Latches over the whole walk, so a single frame spent inside the obstacle fails the test
        // even if the agent arrives.
        entered |= std::abs(p.x) < 6 && p.z > -20.5f && p.z < -19.5f;
    }
    Vector3 end = agent.transform().position();
    EXPECT_FALSE(entered);
    EXPECT_LE(glm::length(end - Vector3(0, 0, -14)), 0.5f + 0.02f);
    EXPECT_GT(glm::length(end - Vector3(0, 0, -14)), 0.3f);  // stopped short, not on the spot
    EXPECT_LE(agent.remainingDistance(), 0.5f + 0.02f);
    EXPECT_LT(glm::length(agent.velocity()), 0.05f);
    EXPECT_GT(agent.transform().forward().z, 0.4f);  // turned toward where it walked
}

TEST_F(Navigation, AnAgentClimbsTheGentleRampOntoThePlatformAboveIt) {
    LoadArena();
    NavMeshAgent& agent = Agent({-20, 0, 2});
    // The goal is 2 above the floor and 14 further along z. Checking both coordinates tells an
    // agent on the platform from one that walked underneath it.
    ASSERT_TRUE(agent.SetDestination({-20, 2, 16}));
    for (int i = 0; i < 400; ++i) world.Step(0.02f);
    Vector3 end = agent.transform().position();
    EXPECT_NEAR(end.y, 2, 0.15f);
    EXPECT_NEAR(end.z, 16, 0.1f);
    NavMeshHit hit;
    EXPECT_TRUE(nav->SamplePosition({-20, 1.1f, 10}, hit, 0.5f));   // the gentle face is walkable
    EXPECT_FALSE(nav->SamplePosition({-12, 2.1f, 10}, hit, 0.5f));  // the steep one is not
}

TEST_F(Navigation, AStoppedAgentWaitsOnItsPathAndGoesOnWhenResumed) {
    LoadArena();
    NavMeshAgent& agent = Agent({-8, 0, 24});
    ASSERT_TRUE(agent.SetDestination({8, 0, 24}));
    // Stop holds the agent but keeps its path, so Resume goes on without a new SetDestination.
    agent.Stop();
    for (int i = 0; i < 50; ++i) world.Step(0.02f);
    EXPECT_NEAR(agent.transform().position().x, -8, 0.01f);
    EXPECT_TRUE(agent.hasPath());
    agent.Resume();
    for (int i = 0; i < 50; ++i) world.Step(0.02f);
    EXPECT_GT(agent.transform().position().x, -6);
    // The walk is a straight line along x, so what remains is the goal's 8 minus the current x.
    EXPECT_NEAR(agent.remainingDistance(), 8 - agent.transform().position().x, 0.05f);
}

TEST_F(Navigation, GoingOffTheMeshIsALogLineNotACrash) {
    LoadArena();
    NavMeshAgent& agent = Agent({0, 0, 24});
    ASSERT_TRUE(agent.SetDestination({8, 0, 24}));
    // A refused request must leave the agent's current destination in place, which is checked
    // below against x 8.
    EXPECT_FALSE(agent.SetDestination({0, 0, 100}));
    EXPECT_TRUE(world.log().Contains(
        "NavMeshAgent on 'Bot': destination (0.00, 0.00, 100.00) is off the navigation mesh"));
    EXPECT_NEAR(agent.destination().x, 8, 0.1f);  // the old walk stands
    EXPECT_FALSE(agent.SetDestination({0, 0, 100}));
    EXPECT_EQ(world.log().Count("is off the navigation mesh"), 1u);  // once per run of refusals
    // Too far from the mesh to be placed, the agent still exists and the world can be stepped with
    // it. It refuses destinations until Warp puts it on the mesh.
    NavMeshAgent& lost = Agent({100, 0, 100});
    EXPECT_FALSE(lost.isOnNavMesh());
    EXPECT_TRUE(world.log().Contains(
        "NavMeshAgent on 'Bot': no navigation mesh near (100.00, 0.00, 100.00)"));
    EXPECT_FALSE(lost.SetDestination({0, 0, 24}));
    world.Step(0.02f);
    EXPECT_TRUE(lost.Warp({-8, 0, 24}));
    EXPECT_TRUE(lost.SetDestination({0, 0, 24}));
}

TEST_F(Navigation, AgentsInAScenePlaceThemselvesAndAMapWithoutGroundIsLogged) {
    // The floor is 1 thick and centred at y -0.5, so its top is at 0. The bot starts at 0.3 and
    // has to be drawn down onto the mesh.
    nlohmann::json scene = {{"name", "Tiny"},
                            {"settings", {{"navigation", {{"agentRadius", 0.5}}}}},
                            {"objects",
                             {{{"name", "Floor"},
                               {"position", {0, -0.5, 0}},
                               {"components", {{{"type", "BoxCollider"}, {"size", {10, 1, 10}}}}}},
                              {{"name", "Bot"},
                               {"position", {2, 0.3, 2}},
                               {"components", {{{"type", "NavMeshAgent"}, {"speed", 2}}}}}}}};
    ASSERT_TRUE(world.sceneManager().LoadSceneFromJson("Tiny", scene, "Tiny.json"));
    // No frame has been stepped yet, so the load itself must have the mesh ready by the time the
    // agent looks for it.
    auto* bot = world.Find("Bot")->GetComponent<NavMeshAgent>();
    EXPECT_TRUE(bot->isOnNavMesh());
    EXPECT_NEAR(bot->transform().position().y, 0, 0.15f);

    // The pole's 0.3 by 0.3 top leaves nothing to walk on. The scene still loads; it just ends up
    // without a mesh, and the mesh of the scene before must not linger.
    nlohmann::json pole = {
        {"name", "Pole"},
        {"objects",
         {{{"name", "Pole"},
           {"components", {{{"type", "BoxCollider"}, {"size", {0.3, 5, 0.3}}}}}}}}};
    ASSERT_TRUE(world.sceneManager().LoadSceneFromJson("Pole", pole, "Pole.json"));
    EXPECT_FALSE(nav->hasMesh());
    EXPECT_TRUE(world.log().Contains(
        "Navigation: scene 'Pole' has no walkable area; agents stay off the mesh"));
    NavMeshHit hit;
    EXPECT_FALSE(nav->SamplePosition({0, 0, 0}, hit, 5));
}

// Clients of one map in one process build its mesh once; each still plans on its own, the same
// walks as a mesh of its own would give, and keeps its mesh when the World that built it goes.
TEST(SharedNavigation, WorldsOfOneMapShareOneBuildAndPlanAsIfAlone) {
    auto makeWorld = [](std::shared_ptr<NavMeshCache> cache) {
        auto w = std::make_unique<World>(Quiet());
        InstallPhysics(*w);
        InstallNavigation(*w);
        RegisterPhysicsComponents(w->registry());
        RegisterRenderComponents(w->registry());
        RegisterNavComponents(w->registry());
        // Has to come before the scene load, since that is when the mesh is built. With a null
        // cache the world builds its own.
        NavMesh::Of(*w).ShareBuilds(std::move(cache));
        EXPECT_TRUE(w->sceneManager().LoadSceneNow("Arena"));
        return w;
    };
    auto cache = std::make_shared<NavMeshCache>();
    auto alone = makeWorld(nullptr);
    auto first = makeWorld(cache);
    auto second = makeWorld(cache);
    // first built the mesh and second reused it. alone has no cache, so its build is not counted
    // here.
    EXPECT_EQ(cache->builds(), 1u);
    const Vector3 from{0, 0, -26}, to{0, 0, 24};
    // The path from the world with its own mesh is the reference; the shared ones must match it
    // point for point.
    const std::vector<Vector3> path = NavMesh::Of(*alone).CalculatePath(from, to);
    ASSERT_GE(path.size(), 3u) << "the walk goes around the obstacle";
    EXPECT_EQ(NavMesh::Of(*first).CalculatePath(from, to), path);
    // This destroys the world that built the shared mesh. second must go on planning, so the mesh
    // cannot belong to first alone.
    first.reset();
    EXPECT_EQ(NavMesh::Of(*second).CalculatePath(from, to), path);
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::Of(*second).Raycast(from, {0, 0, -14}, hit));

    // Other geometry is another build, never the shared one.
    nlohmann::json tiny = {{"name", "Tiny"},
                           {"objects",
                            {{{"name", "Floor"},
                              {"position", {0, -0.5, 0}},
                              {"components", {{{"type", "BoxCollider"}, {"size", {10, 1, 10}}}}}}}}};
    // second still holds the same cache, but the new floor does not match the Arena, so the count
    // goes up to 2.
    ASSERT_TRUE(second->sceneManager().LoadSceneFromJson("Tiny", tiny, "Tiny.json"));
    EXPECT_EQ(cache->builds(), 2u);
    // Tiny's floor ends at z 5. A hit near z 20 would mean that second was still using the Arena's
    // mesh.
    EXPECT_FALSE(NavMesh::Of(*second).SamplePosition({0, 0, 20}, hit, 2));
    EXPECT_TRUE(NavMesh::Of(*second).SamplePosition({1, 0, 1}, hit, 2));
}

}  // namespace
}  // namespace vx::test
