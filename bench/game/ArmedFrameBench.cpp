// Sixteen armed players firing on a map: one client's frame with every player's weapon held on
// fire (machine guns, shotguns and grenade launchers, bullets in flight, explosions), and the cost
// of one bullet over its flight. The World's whole step: game logic and physics, no window.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

#include "game/GameSetup.h"
#include "game/match/MatchLauncher.h"
#include "game/match/RoomMultiplayerMenu.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/ExplosionDamage.h"
#include "game/weapons/WeaponManager.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"

namespace {

using namespace vx;

constexpr float kArmedFrame = 1.0f / 60;
constexpr int kPlayers = 16;
const char* const kArmedMaps[] = {"Royale", "Dockyard", "Outpost"};
const char* const kCharacters[] = {"Characters/Team1/Player1", "Characters/Team2/Player2"};
// What each player holds: mostly machine guns, some shotguns, two grenade launchers.
const char* const kLoadout[] = {"[WEP01]", "[WEP02]", "[WEP04]", "[WEP03]",
                                "[WEP07]", "[WEP09]", "[WEP06]", "[WEP02]"};

std::unique_ptr<World> MapWorld(const char* map) {
    game::ClientOptions o;
    o.logToConsole = false;
    o.network.offlineMode = true;
    auto world = game::CreateGameWorld(o);
    game::MatchLaunch launch;
    launch.map = map;
    std::string error;
    if (!game::LaunchMatch(*world, launch, error)) throw std::runtime_error(error);
    return world;
}

struct Shooter {
    Ref<GameObject> body;
    Ref<game::WeaponManager> weapons;
    float phase;
};

// All players' weapons read the one input, so holding fire makes all sixteen shoot; the bench
// turns each body a little every frame so the shots spread over the map.
struct ArmedClient {
    explicit ArmedClient(const char* map) : world(MapWorld(map)) {
        world->input().AddSource(&input);
        auto& menu = *world->Instance<game::RoomMultiplayerMenu>();
        std::vector<Transform*> points = menu.team_1.LiveSpawnPoints();
        for (Transform* t : menu.team_2.LiveSpawnPoints()) points.push_back(t);
        for (int i = 0; i < 120; ++i) world->Step(kArmedFrame);  // the local player is in
        if (GameObject* local = menu.Player.Get()) Add(*local, 0);
        for (int i = static_cast<int>(shooters.size()); i < kPlayers; ++i) {
            Transform* at = points[static_cast<size_t>(i) % points.size()];
            GameObject* copy =
                world->resources().Instantiate(kCharacters[i % 2], at->position(), at->rotation());
            // Standing still, its look set here: no motor, keyboard or mouse of its own.
            for (auto& c : copy->components()) {
                const std::string& type = c->Type().name;
                if (type == "FPScontroller" || type == "FPSinput" || type == "FPSMouseLook")
                    c->SetEnabled(false);
            }
            Add(*copy, i);
        }
        for (int i = 0; i < 60; ++i) world->Step(kArmedFrame);  // every weapon shown
        input.Press(KeyCode::Mouse0);
    }
    ~ArmedClient() { world->input().RemoveSource(&input); }

    void Add(GameObject& body, int i) {
        auto* manager = body.GetComponentInChildren<game::WeaponManager>();
        if (!manager) throw std::runtime_error("a character has no weapon manager");
        manager->ChangeWepGunGame(kLoadout[i % std::size(kLoadout)]);
        shooters.push_back({Ref<GameObject>(&body), Ref<game::WeaponManager>(manager), 0.7f * i});
    }

    // Full magazines, so the sixteen never stop to reload.
    static void Refill(game::WeaponScript& w) {
        w.machineGun.bulletsLeft = w.machineGun.bulletsPerClip;
        w.machineGun.clips = 100;
        w.ShotGun.bulletsLeft = w.ShotGun.bulletsPerClip;
        w.ShotGun.clips = 100;
        w.grenadeLauncher.ammoCount = 5;
    }

    void Frame() {
        float t = static_cast<float>(world->time().time);
        for (auto& s : shooters) {
            if (!s.body || !s.weapons) continue;
            s.body->transform().SetRotation(math::Euler(0, 90 + 70 * std::sin(t + s.phase), 0));
            // Level aim: a person pulls the recoil back down; these have no mouse to do it.
            if (Transform* view = s.weapons->transform().parent()) view->SetLocalRotation(math::Identity());
            if (auto* w = s.weapons->SelectedWeapon.Get()) Refill(*w);
        }
        world->Step(kArmedFrame);
    }

    std::unique_ptr<World> world;
    ScriptedInput input;
    std::vector<Shooter> shooters;
};

template <class T>
double Count(World& world) {
    return static_cast<double>(world.FindObjectsOfType<T>().size());
}

void BM_ArmedFrameSixteenFiring(benchmark::State& state) {
    ArmedClient client(kArmedMaps[state.range(0)]);
    double bullets = 0, explosions = 0, samples = 0;
    int64_t n = 0;
    for (auto _ : state) {
        client.Frame();
        if (++n % 30 == 0) {  // what is in flight, sampled outside the timing
            state.PauseTiming();
            bullets += Count<game::Bullet>(*client.world);
            explosions += Count<game::ExplosionDamage>(*client.world);
            ++samples;
            state.ResumeTiming();
        }
    }
    state.SetLabel(kArmedMaps[state.range(0)]);
    state.counters["players"] = static_cast<double>(client.shooters.size());
    state.counters["bullets_in_flight"] = samples > 0 ? bullets / samples : 0;
    state.counters["explosions_live"] = samples > 0 ? explosions / samples : 0;
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ArmedFrameSixteenFiring)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// One bullet over its whole flight: `range(0)` bullets leave from random points each frame and
// fly until they hit; the frame's time above the empty map's, per bullet fired, is its cost.
void BM_BulletsFiredPerFrame(benchmark::State& state) {
    auto world = MapWorld("Royale");
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> across(-30, 30), turn(0, 360), tilt(-8, 4);
    int perFrame = static_cast<int>(state.range(0));
    double inFlight = 0, samples = 0;
    int64_t n = 0;
    for (auto _ : state) {
        for (int i = 0; i < perFrame; ++i)
            world->resources().Instantiate("Weapons/Bullet",
                                           Vector3(across(rng), 1.5f, across(rng)),
                                           math::Euler(tilt(rng), turn(rng), 0));
        world->Step(kArmedFrame);
        if (++n % 30 == 0) {
            state.PauseTiming();
            inFlight += Count<game::Bullet>(*world);
            ++samples;
            state.ResumeTiming();
        }
    }
    state.counters["bullets_in_flight"] = samples > 0 ? inFlight / samples : 0;
    state.counters["bullets_per_frame"] = perFrame;
    state.counters["bullets_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * perFrame, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BulletsFiredPerFrame)->Arg(0)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace
