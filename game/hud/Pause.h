// Pause: an immediate-mode "Pause" button that freezes game time once.
#pragma once

#include "platform/engine/Component.h"

namespace vx::game {

class Pause : public Component {
public:
    bool pause = false;   // whether the button was pressed in the last GUI pass
    bool paused = false;  // set by the first press; nothing here clears it

    void OnGUI() override;
};

}  // namespace vx::game
