// Load driver ticks: an actor keeps its phase, a late pass never sends twice in a row, and
// the service's tick wait is read off its grid.
#include <gtest/gtest.h>

#include "Ticks.h"

namespace vx::bench {
namespace {

TEST(LoadDriverTicks, NextTickIsAfterNowAndKeepsThePhase) {
    struct Case {
        const char* name;
        double next, now, expected;
    };
    // Binary fractions, so "exactly one period late" is exact.
    const Case cases[] = {
        {"on time", 0.25, 0.25, 0.375},
        {"a little late", 0.25, 0.3, 0.375},
        {"late by exactly one period", 0.25, 0.375, 0.5},
        {"two seconds late", 0.25, 2.0, 2.125},
    };
    for (const auto& c : cases) {
        const double got = NextTick(c.next, 0.125, c.now);
        EXPECT_NEAR(got, c.expected, 1e-9) << c.name;
        EXPECT_GT(got, c.now) << c.name;
    }
}

TEST(LoadDriverTicks, TickWaitIsTheTimeToTheNextTickOfTheGrid) {
    struct Case {
        const char* name;
        double arrived, tick, offset, expected;
    };
    const Case cases[] = {
        {"just after a tick", 0.25 + 1.0 / 64, 0.25, 0, 0.25 - 1.0 / 64},
        {"on a tick leaves with it", 0.5, 0.25, 0, 0.0},
        {"just before a tick", 0.75 - 1.0 / 1024, 0.25, 0, 1.0 / 1024},
        {"a later slot of the same tick", 0.5 + 1.0 / 64, 0.25, 0.125, 0.125 - 1.0 / 64},
        {"past its slot, the next tick's", 0.5 + 0.125 + 1.0 / 64, 0.25, 0.125, 0.25 - 1.0 / 64},
        {"no tick", 0.3, 0.0, 0, 0.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(TickWait(c.arrived, c.tick, c.offset), c.expected, 1e-9) << c.name;
}

}  // namespace
}  // namespace vx::bench
