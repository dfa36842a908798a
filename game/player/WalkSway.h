// WalkSway: sways the weapon holder as the camera bobs; prone, it keeps the idle sway.
#pragma once

#include "ViewBob.h"

namespace vx::game {

class WalkSway : public ViewBob {
protected:
    bool RunsWhileProne() const override { return true; }
};

}  // namespace vx::game
