// Presentation: whether anything draws this World's frames, kept per World.
#pragma once

namespace vx::game {

// A client nobody watches (the match simulator's) skips what only a picture would show, such as
// the poses of figure parts that neither are hit nor hold anything. What the game's rules read
// is worked out the same either way.
struct Presentation {
    bool drawn = true;
};

}  // namespace vx::game
