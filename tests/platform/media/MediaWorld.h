// MediaWorld: a quiet offline World with the media subsystem installed, for media tests.
#pragma once

#include "platform/media/MediaSystem.h"
#include "tests/QuietWorld.h"

namespace vx::test {

struct MediaWorld {
    World world{QuietOptions("media")};
    MediaSystem& media = InstallMedia(world);
    MediaWorld() { RegisterMediaComponents(world.registry()); }
    // Steps whole frames of `dt` until `seconds` of game time have passed.
    void Run(double seconds, float dt = 0.02f) { RunFrames(world, seconds, dt); }
};

}  // namespace vx::test
