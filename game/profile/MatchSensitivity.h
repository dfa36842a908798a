// MatchSensitivity: the match controller's static look sensitivity `sens`, kept per World.
#pragma once

namespace vx::game {

// Stands in for the one static of the match controller that the settings write, until that
// controller's own per-World statics exist; the player's look reads it from here.
struct MatchSensitivity {
    float sens = 2.8f;  // the controller's own default, until the settings panel loads
};

}  // namespace vx::game
