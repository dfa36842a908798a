// The cost of handing one network-style callback out among many components, few of which listen.
#include <benchmark/benchmark.h>

#include "platform/engine/World.h"

using namespace vx;

namespace {

struct Listener : Component {
    int heard = 0;
    void OnJoinedRoom() override { ++heard; }
};

struct Deaf : Component {};

// range(0) components, one in a hundred listening; range(1): 1 walks every component (the way
// callbacks were handed out before the World kept listener lists), 0 only the listeners.
void DeliverCallback(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool walkAll = state.range(1) == 1;
    World world(WorldOptions{.name = "bench", .logToConsole = false});
    for (int i = 0; i < count; ++i) {
        GameObject& go = world.CreateGameObject("c");
        if (i % 100 == 0)
            go.AddComponent<Listener>();
        else
            go.AddComponent<Deaf>();
    }
    for (auto _ : state) {
        if (walkAll)
            world.ForEachComponent([](Component& c) { c.OnJoinedRoom(); });
        else
            world.ForEachListener(Callback::OnJoinedRoom, [](Component& c) { c.OnJoinedRoom(); });
    }
    state.counters["callbacks/s"] =
        benchmark::Counter(state.iterations(), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(DeliverCallback)->Args({2000, 1})->Args({2000, 0})->Unit(benchmark::kMicrosecond);
