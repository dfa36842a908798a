// Physics and navigation speed: rays through our layer against the same rays straight on
// Bullet, steps with tumbling crates and with moving hit boxes, controller moves, the arena's
// navmesh build and a frame with 64 walking agents.
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/RenderComponents.h"

namespace {

using namespace vx;

// Times ray casts, world steps, controller moves, navmesh builds and agent frames, each on a scene
// set up before its timed loop. The ray and step benchmarks share one generated map, which is
// loaded into a World through the engine's colliders and, for comparison, into a bare Bullet
// collision world. The controller and navigation benchmarks load the Arena scene instead. Random
// numbers come from fixed seeds, so the layouts do not depend on chance between runs.
struct MapBox {
    Vector3 pos, size;
};
// `dir` has unit length, so a cast's maximum distance is in world units.
struct Ray {
    Vector3 from, dir;
};

// 500 boxes scattered over a 100 x 100 floor, and rays that cross the map low and slanted.
struct Map {
    std::vector<MapBox> boxes;
    std::vector<Ray> rays;
    Map() {
        // The fixed seed and the order of the draws below define the map; an extra draw would
        // change everything after it.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> xz(-50, 50), sz(0.5f, 3), ang(0, 6.2831853f);
        // The floor is 1 thick and centred at -0.5, which puts its top at y = 0.
        boxes.push_back({{0, -0.5f, 0}, {100, 1, 100}});
        for (int i = 0; i < 500; ++i) {
            Vector3 s(sz(rng), sz(rng), sz(rng));
            // Half the height as y makes each box stand on the floor. Boxes may overlap one
            // another.
            boxes.push_back({{xz(rng), s.y / 2, xz(rng)}, s});
        }
        // The count is a power of two so that callers can wrap an index with `& 4095`. A ray
        // starts at 1.5 and falls by about 0.05 per unit, so it would reach floor level after
        // about 30 units, well within the 60 that are cast.
        for (int i = 0; i < 4096; ++i) {
            float a = ang(rng);
            rays.push_back({{xz(rng), 1.5f, xz(rng)},
                            glm::normalize(Vector3(std::cos(a), -0.05f, std::sin(a)))});
        }
    }
};
// Built on the first call and shared from then on, so both ray paths get identical boxes and rays.
const Map& TheMap() {
    static const Map map;
    return map;
}

WorldOptions Quiet() {
    WorldOptions o;
    o.logToConsole = false;
    return o;
}

// The map's boxes as static colliders in a World with physics.
void AddMapBoxes(World& world) {
    InstallPhysics(world);
    for (auto& b : TheMap().boxes) {
        GameObject& go = world.CreateGameObject("Box");
        go.transform().SetPosition(b.pos);
        go.AddComponent<BoxCollider>().size = b.size;
    }
}

void BM_RaycastThroughPhysics(benchmark::State& state) {
    World world(Quiet());
    AddMapBoxes(world);
    // One step runs before timing starts, so the work of a first step is not charged to the rays.
    world.Step(0.02f);
    Physics& physics = Physics::Of(world);
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Ray& r = TheMap().rays[i++ & 4095];
        RaycastHit hit;
        hits += physics.Raycast(r.from, r.dir, hit, 60);
        benchmark::DoNotOptimize(hit);
    }
    state.SetItemsProcessed(state.iterations());
    // Comparable with the same counter of the raw Bullet benchmark: a clear gap would mean that
    // the two paths do not see the same geometry.
    state.counters["hit%"] = 100.0 * hits / state.iterations();
}
BENCHMARK(BM_RaycastThroughPhysics);

// The same map as bare Bullet objects, no layer in between.
struct RawBulletMap {
    // The order of these members matters: the dispatcher keeps a pointer to the config, and the
    // world keeps pointers to the dispatcher and the broadphase. Each must be built before its
    // user and destroyed after it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    RawBulletMap() {
        for (auto& b : TheMap().boxes) {
            // btBoxShape takes half extents, so a box 3 wide is passed as 1.5.
            shapes.push_back(
                std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f));
            auto o = std::make_unique<btCollisionObject>();
            // The object only borrows the shape. Holding both through unique_ptr keeps their
            // addresses stable while the vectors grow.
            o->setCollisionShape(shapes.back().get());
            o->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(b.pos.x, b.pos.y, b.pos.z)));
            world.addCollisionObject(o.get());
            objects.push_back(std::move(o));
        }
        world.updateAabbs();
    }
    // `objects` is declared after `world` and so is destroyed first; without this removal the
    // world's destructor would walk over freed objects.
    ~RawBulletMap() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
    bool Cast(const Ray& r) {
        btVector3 from(r.from.x, r.from.y, r.from.z);
        // Bullet takes an end point instead of a direction and a length; 60 matches the distance
        // given to the engine's raycast.
        Vector3 e = r.from + r.dir * 60.0f;
        btVector3 to(e.x, e.y, e.z);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        world.rayTest(from, to, cb);
        benchmark::DoNotOptimize(cb.m_hitPointWorld);
        return cb.hasHit();
    }
};

void BM_RaycastRawBullet(benchmark::State& state) {
    RawBulletMap raw;
    size_t i = 0, hits = 0;
    for (auto _ : state) hits += raw.Cast(TheMap().rays[i++ & 4095]);
    state.SetItemsProcessed(state.iterations());
    state.counters["hit%"] = 100.0 * hits / state.iterations();
}
BENCHMARK(BM_RaycastRawBullet);

// Both ray paths in alternating blocks of the same run, so a busy machine slows both alike;
// "ratio" is our rate over Bullet's.
void BM_RayRateRatio(benchmark::State& state) {
    World world(Quiet());
    AddMapBoxes(world);
    world.Step(0.02f);
    Physics& physics = Physics::Of(world);
    RawBulletMap raw;
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, theirs{};
    for (auto _ : state) {
        // Each iteration casts the whole ray set once per path, so the time reported by the
        // library covers both together and only the counters tell them apart.
        auto t0 = Clock::now();
        for (const Ray& r : TheMap().rays) {
            RaycastHit hit;
            benchmark::DoNotOptimize(physics.Raycast(r.from, r.dir, hit, 60));
        }
        auto t1 = Clock::now();
        for (const Ray& r : TheMap().rays) benchmark::DoNotOptimize(raw.Cast(r));
        auto t2 = Clock::now();
        ours += t1 - t0;
        theirs += t2 - t1;
    }
    double n = double(state.iterations()) * TheMap().rays.size();
    state.counters["ours/s"] = n / std::chrono::duration<double>(ours).count();
    state.counters["bullet/s"] = n / std::chrono::duration<double>(theirs).count();
    // Both paths cast the same number of rays, so the rates' ratio is the inverse of the times'
    // ratio: 4 ms for ours against 2 ms for Bullet gives 0.5.
    state.counters["ratio"] =
        std::chrono::duration<double>(theirs).count() / std::chrono::duration<double>(ours).count();
}
BENCHMARK(BM_RayRateRatio)->Unit(benchmark::kMillisecond);

// One physics step over the 500-box map with 20 crates tumbling on it: pose sync, solve,
// write-back and contact bookkeeping.
void BM_PhysicsStep500Boxes(benchmark::State& state) {
    World world(Quiet());
    AddMapBoxes(world);
    for (int i = 0; i < 20; ++i) {
        GameObject& go = world.CreateGameObject("Crate");
        // The crates start in a row from x = -20 to 18, at a height of 6, above the map's boxes,
        // which are at most 3 high.
        go.transform().SetPosition({i * 2.0f - 20, 6, 0});
        go.AddComponent<BoxCollider>();
        go.AddComponent<Rigidbody>();
    }
    // Nothing is reset between iterations: each step continues from where the last one left the
    // crates, so the iteration count influences what is measured.
    for (auto _ : state) world.Step(0.02f);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhysicsStep500Boxes)->Unit(benchmark::kMicrosecond);

// A frame of a match as one client sees it, over the 500-box map: 8 characters walk in
// circles, each with a trigger capsule and 7 hit boxes posed anew every frame, and each probes
// ahead with a ray through everything it meets, as the simulated player does before jumping.
void BM_FrameWithMovingHitBoxes(benchmark::State& state) {
    World world(Quiet());
    AddMapBoxes(world);
    Physics& physics = Physics::Of(world);
    std::vector<Transform*> roots, limbs;
    for (int i = 0; i < 8; ++i) {
        GameObject& body = world.CreateGameObject("Player");
        body.AddComponent<CharacterController>().center = {0, 1, 0};
        GameObject& capsule = world.CreateGameObject("Capsule");
        capsule.transform().SetParent(&body.transform(), false);
        auto& trigger = capsule.AddComponent<BoxCollider>();
        trigger.size = {0.8f, 1.8f, 0.8f};
        trigger.center = {0, 0.9f, 0};
        trigger.isTrigger = true;
        for (int k = 0; k < 7; ++k) {
            GameObject& limb = world.CreateGameObject("HitBox");
            limb.transform().SetParent(&capsule.transform(), false);
            // Spreads the seven boxes over three columns, x = -0.2, 0 and 0.2, with heights rising
            // from 0.3 to 1.5, inside the 1.8 high trigger.
            limb.transform().SetLocalPosition({0.2f * (k % 3) - 0.2f, 0.3f + 0.2f * k, 0});
            limb.AddComponent<BoxCollider>().size = Vector3(0.2f);
            limbs.push_back(&limb.transform());
        }
        roots.push_back(&body.transform());
    }
    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 50;
        for (size_t i = 0; i < roots.size(); ++i) {
            // One radian between neighbours and a radius growing from 10 to 17 give each character
            // its own circle.
            float a = t * 0.3f + float(i);
            roots[i]->SetPosition({std::cos(a) * (10 + float(i)), 0, std::sin(a) * (10 + float(i))});
            // The derivative of the circle's position, hence the unit vector in the direction of
            // travel.
            Vector3 ahead(-std::sin(a), 0, std::cos(a));
            benchmark::DoNotOptimize(
                physics.RaycastAll(roots[i]->position() + Vector3(0, 0.4f, 0), ahead, 1.0f));
        }
        // All 56 limbs get a new rotation before the step, so no hit box keeps its old pose.
        for (size_t k = 0; k < limbs.size(); ++k)
            limbs[k]->SetLocalRotation(math::AngleAxis(30 * std::sin(t * 6 + float(k)), math::Right()));
        world.Step(1.0f / 50);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameWithMovingHitBoxes)->Unit(benchmark::kMicrosecond);

// A world with the Arena scene loaded. Physics, navigation and the component types are set up
// before the load; keep that order when adding more.
struct ArenaWorld {
    World world{Quiet()};
    ArenaWorld() {
        InstallPhysics(world);
        InstallNavigation(world);
        RegisterPhysicsComponents(world.registry());
        RegisterRenderComponents(world.registry());  // the arena is drawn too
        RegisterNavComponents(world.registry());
        world.sceneManager().LoadSceneNow("Arena");
    }
};

void BM_CharacterControllerMove(benchmark::State& state) {
    ArenaWorld a;
    GameObject& go = a.world.CreateGameObject("Player");
    go.transform().SetPosition({0, 0, 20});
    auto& cc = go.AddComponent<CharacterController>();
    cc.center = {0, 1, 0};
    a.world.Step(0.02f);
    float t = 0;
    for (auto _ : state) {
        // The direction turns by 0.02 radians per move of 0.12, which closes a circle of radius 6.
        // The controller thus stays in one area however many iterations run. The world is not
        // stepped here, so only Move is timed.
        t += 0.02f;
        // Circles on open floor, pressing down as a motor does.
        cc.Move(Vector3(std::cos(t) * 0.12f, -0.3f, std::sin(t) * 0.12f));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CharacterControllerMove);

void BM_NavMeshBuildArena(benchmark::State& state) {
    ArenaWorld a;
    NavMesh& nav = NavMesh::Of(a.world);
    // The scene does not change between iterations, so each one repeats the same full build.
    for (auto _ : state) benchmark::DoNotOptimize(nav.Build(a.world.ActiveScene()));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NavMeshBuildArena)->Unit(benchmark::kMillisecond);

void BM_FrameWith64Agents(benchmark::State& state) {
    ArenaWorld a;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> xz(-26, 26);
    std::vector<NavMeshAgent*> agents;
    NavMesh& nav = NavMesh::Of(a.world);
    // Draws random points until one lies within 1 of the navmesh. It has no limit on attempts, so
    // the arena must have a mesh by the time this is called.
    auto somewhere = [&] {
        NavMeshHit hit;
        while (!nav.SamplePosition({xz(rng), 0, xz(rng)}, hit, 1)) {
        }
        return hit.position;
    };
    for (int i = 0; i < 64; ++i) {
        GameObject& go = a.world.CreateGameObject("Bot");
        go.transform().SetPosition(somewhere());
        auto& agent = go.AddComponent<NavMeshAgent>();
        agent.stoppingDistance = 0.5f;
        agent.SetDestination(somewhere());
        agents.push_back(&agent);
    }
    for (auto _ : state) {
        a.world.Step(1.0f / 60);
        // Agents that are about to stop, within 0.55 of their goal, get a new one, so the crowd
        // keeps walking. Choosing it and requesting the path are part of the timed frame.
        for (auto* agent : agents)
            if (agent->remainingDistance() <= agent->stoppingDistance + 0.05f)
                agent->SetDestination(somewhere());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameWith64Agents)->Unit(benchmark::kMicrosecond);

}  // namespace
