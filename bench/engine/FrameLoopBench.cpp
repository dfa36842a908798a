// The cost of one frame of the engine loop with many updating components and live sequences.
#include <benchmark/benchmark.h>

#include "platform/engine/World.h"

using namespace vx;

namespace {

// The angle grows by 90 per second of frame time, so a step of 1/60 s adds 1.5.
struct Spinner : Component {
    float angle = 0;
    void Update() override { angle += 90.0f * GetWorld().time().deltaTime(); }
};

struct Blinker : Component {
    int blinks = 0;
    // The loop has no exit, so a started sequence stays live through all the timed frames.
    Sequence Blink(double period) {
        for (;;) {
            co_await Wait(period);
            ++blinks;
        }
    }
};

struct Idle : Component {};

void FrameLoop(benchmark::State& state) {
    const int updaters = static_cast<int>(state.range(0));
    const int sequences = static_cast<int>(state.range(1));
    World world(WorldOptions{.name = "bench", .logToConsole = false});
    for (int i = 0; i < updaters; ++i) {
        GameObject& go = world.CreateGameObject("u");
        go.AddComponent<Spinner>();
        go.AddComponent<Idle>();  // components without a frame callback cost nothing per frame
    }
    for (int i = 0; i < sequences; ++i) {
        Blinker& b = world.CreateGameObject("s").AddComponent<Blinker>();
        // Periods run from 0.05 to 0.149 s and repeat every hundred sequences (0 and 100 both get
        // 0.05), so the wake-ups spread over frames instead of landing together.
        b.StartSequence(b.Blink(0.05 + 0.001 * (i % 100)));
    }
    // One untimed step keeps first-frame work out of the measurement.
    world.Step(1.0f / 60);
    for (auto _ : state) world.Step(1.0f / 60);
    // Two components per updater and one per sequence: 10000 and 1000 give 21000.
    state.counters["components"] = updaters * 2 + sequences;
    state.counters["frames/s"] = benchmark::Counter(state.iterations(), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(FrameLoop)->Args({10000, 1000})->Args({10000, 0})->Args({0, 1000})->Unit(benchmark::kMicrosecond);
