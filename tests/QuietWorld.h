// QuietWorld: the options of a test World (named, seeded, its log kept off the console) and the
// frame loop the fixtures share.
#pragma once

#include <cstdint>

#include "platform/engine/World.h"

namespace vx::test {

inline WorldOptions QuietOptions(const char* name, std::uint64_t seed = 1) {
    WorldOptions o;
    o.name = name;
    o.seed = seed;
    o.logToConsole = false;
    return o;
}

// Steps frames of `dt` for `seconds` of game time, rounded to whole frames.
inline void RunFrames(World& world, double seconds, float dt) {
    for (int i = 0, n = int(seconds / dt + 0.5); i < n; ++i) world.Step(dt);
}

}  // namespace vx::test
