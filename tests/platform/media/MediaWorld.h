// MediaWorld: a quiet offline World with the media subsystem installed, for media tests.
#pragma once

#include "platform/engine/World.h"
#include "platform/media/MediaSystem.h"

namespace vx::test {

inline WorldOptions QuietOptions() {
    WorldOptions o;
    o.name = "media";
    o.seed = 1;
    o.logToConsole = false;
    return o;
}

struct MediaWorld {
    World world{QuietOptions()};
    MediaSystem& media = InstallMedia(world);
    MediaWorld() { RegisterMediaComponents(world.registry()); }
    // Steps whole frames of `dt` until `seconds` of game time have passed.
    void Run(double seconds, float dt = 0.02f) {
        int frames = int(seconds / dt + 0.5);
        for (int i = 0; i < frames; ++i) world.Step(dt);
    }
};

}  // namespace vx::test
