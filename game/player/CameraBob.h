// CameraBob: bobs the first-person camera while the player moves; still while prone.
#pragma once

#include "ViewBob.h"

namespace vx::game {

class CameraBob : public ViewBob {
protected:
    bool RunsWhileProne() const override { return false; }
};

}  // namespace vx::game
