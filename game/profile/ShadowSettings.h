// ShadowSettings: the two shadow set-ups the settings panels switch between.
#pragma once

namespace vx {
class World;
}

namespace vx::game {

class ShadowSettings {
public:
    // On: hard and soft shadows, one cascade, 15 m, near-plane offset 2, splits 1/3 and
    // (1/15, 3/15, 7/15). Off: disabled, everything 0.
    static void Apply(World& world, bool on);
};

}  // namespace vx::game
