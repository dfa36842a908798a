// One frame of a client in a 16-player match: the local player played by the simulated player,
// and 15 remote copies standing in for the others, moved each frame as their state streams
// would move them. Game logic only: the World's whole step, no window.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "game/GameSetup.h"
#include "game/autoplay/Autoplay.h"
#include "game/match/MatchLauncher.h"
#include "game/match/RoomMultiplayerMenu.h"
#include "platform/engine/World.h"

namespace {

using namespace vx;
using vx::game::ClientOptions;
using vx::game::CreateGameWorld;

constexpr float kFrame = 1.0f / 60;
constexpr int kRemotes = 15;
const char* const kMaps[] = {"Royale", "Dockyard", "Outpost"};
const char* const kRemoteCharacters[] = {"Characters/Team1/Player1", "Characters/Team2/Player2",
                                         "Characters/Team2/_Terrorist_Brawn"};

struct MatchClient {
    explicit MatchClient(const char* map) {
        ClientOptions o;
        o.logToConsole = false;
        o.network.offlineMode = true;
        world = CreateGameWorld(o);
        game::MatchLaunch launch;
        launch.map = map;
        std::string error;
        if (!game::LaunchMatch(*world, launch, error)) throw std::runtime_error(error);
        game::Autoplay::Attach(*world, 3);
        auto& menu = *world->Instance<game::RoomMultiplayerMenu>();
        auto points = menu.team_2.LiveSpawnPoints();
        for (int i = 0; i < kRemotes; ++i) {
            Transform* at = points[static_cast<size_t>(i) % points.size()];
            GameObject* copy = world->resources().Instantiate(kRemoteCharacters[i % 3],
                                                              at->position(), at->rotation());
            MakeRemote(*copy);
            remotes.push_back({Ref<GameObject>(copy), at->position(), 0.4f * i});
        }
        for (int i = 0; i < 120; ++i) Frame();  // past spawning and the first plans
    }

    // A copy runs no motor, input or camera of its own: its owner's stream moves it.
    static void MakeRemote(GameObject& copy) {
        copy.SetTag("Remote");
        for (auto& c : copy.components()) {
            const std::string& type = c->Type().name;
            if (type == "FPScontroller" || type == "FPSinput" || type == "FPSMouseLook")
                c->SetEnabled(false);
        }
        if (Transform* mount = copy.transform().Find("CameraMount"))
            mount->gameObject().SetActive(false);
    }

    void Frame() {
        double t = world->time().time;
        for (auto& r : remotes) {
            float a = static_cast<float>(t) * 0.8f + r.phase;
            r.object->transform().SetPosition(r.home + Vector3(std::cos(a), 0, std::sin(a)) * 1.5f);
        }
        world->Step(kFrame);
    }

    struct Remote {
        Ref<GameObject> object;
        Vector3 home;
        float phase;
    };
    std::unique_ptr<World> world;
    std::vector<Remote> remotes;
};

void BM_MatchFrameSixteenPlayers(benchmark::State& state) {
    MatchClient client(kMaps[state.range(0)]);
    for (auto _ : state) client.Frame();
    state.SetLabel(kMaps[state.range(0)]);
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MatchFrameSixteenPlayers)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
