// MatchPause: the match controller's static `isPaused`, kept per World; the look reads it.
#pragma once

namespace vx::game {

// The in-room menu sets it while open; the player's look holds still meanwhile.
struct MatchPause {
    bool isPaused = false;
};

}  // namespace vx::game
