// The flat id index against a node map: the same answers through growth, collisions and erasures.
#include <gtest/gtest.h>

#include <random>
#include <unordered_map>

#include "net/transport/IdIndex.h"

namespace vx::net {
namespace {

TEST(IdIndex, AgreesWithAMapThroughInsertsAndErasures) {
    // Ids from a small range collide and wrap often; erasing from the middle of a run is
    // where a flat table goes wrong (a later entry that can no longer be found).
    int values[64];
    IdIndex<int> index;
    std::unordered_map<std::uint32_t, int*> model;
    std::mt19937 rng(7);
    for (int step = 0; step < 20000; ++step) {
        const std::uint32_t id = rng() % 200;  // 0 included: never stored
        int* value = &values[rng() % 64];
        if (rng() % 3 == 0) {
            EXPECT_EQ(index.Erase(id), model.erase(id) > 0) << "erase " << id;
        } else if (id != 0) {
            index.Insert(id, value);
            model[id] = value;
        }
        ASSERT_EQ(index.Size(), model.size());
        for (std::uint32_t probe = 0; probe < 200; probe += 7) {
            auto it = model.find(probe);
            ASSERT_EQ(index.Find(probe), it == model.end() ? nullptr : it->second)
                << "id " << probe << " after step " << step;
        }
    }
    std::size_t seen = 0;
    index.ForEach([&](std::uint32_t id, int* v) {
        ++seen;
        EXPECT_EQ(model.at(id), v);
    });
    EXPECT_EQ(seen, model.size());
}

}  // namespace
}  // namespace vx::net
