// World poses read where they are needed: sixteen figures whose bodies move and whose parts are
// posed each frame, then read as the physics sync, the hit boxes and the sound mix read them.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/World.h"

using namespace vx;

namespace {

constexpr int kFigures = 16;
constexpr int kParts = 14;

// The pointers are borrowed from the World's objects, so a Figure must not outlive the World that
// made them.
struct Figure {
    Transform* body;
    std::vector<Transform*> parts;
};

void WorldPoseReads(benchmark::State& state) {
    const int readsPerPart = static_cast<int>(state.range(0));
    World world(WorldOptions{.name = "bench", .logToConsole = false});
    std::vector<Figure> figures;
    for (int f = 0; f < kFigures; ++f) {
        GameObject& body = world.CreateGameObject("Player");
        GameObject& model = world.CreateGameObject("Model", &body.transform());
        // The model sits between body and part, so a part's world pose depends on three transforms
        // and changes whenever its body moves.
        model.transform().SetLocalPosition({0, -1, 0});
        Figure fig{&body.transform(), {}};
        for (int p = 0; p < kParts; ++p)
            fig.parts.push_back(&world.CreateGameObject("Part", &model.transform()).transform());
        figures.push_back(fig);
    }
    float t = 0;
    for (auto _ : state) {
        // Time advances every iteration so that each frame writes new poses instead of repeating
        // the last ones.
        t += 1.0f / 30;
        for (Figure& fig : figures) {
            // The figure's index in the vector becomes its z, 0 to 15, which keeps the figures
            // apart.
            fig.body->SetPosition({t, 0, float(&fig - figures.data())});
            fig.body->SetRotation(math::Euler(0, t * 10, 0));
            for (size_t p = 0; p < fig.parts.size(); ++p) {
                fig.parts[p]->SetLocalPosition({0.1f * float(p), 1, 0});
                fig.parts[p]->SetLocalRotation(math::Euler(t, 0, 0));
            }
        }
        float sum = 0;
        // Nothing moves between these passes: the first reads freshly changed poses, and with an
        // argument of 3 the other two read the same poses again.
        for (int r = 0; r < readsPerPart; ++r)
            for (const Figure& fig : figures)
                for (const Transform* part : fig.parts) {
                    benchmark::DoNotOptimize(part->chainStamp());
                    sum += part->position().x + part->rotation().w;
                }
        // Consuming the sum stops the compiler from dropping the pose reads.
        benchmark::DoNotOptimize(sum);
    }
    // One read is a part's stamp, position and rotation together; an argument of 3 makes 3 * 16 *
    // 14 = 672 reads per frame.
    state.counters["reads/s"] = benchmark::Counter(
        double(state.iterations()) * readsPerPart * kFigures * kParts, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(WorldPoseReads)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);
