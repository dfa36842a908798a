// AutorunToggle: the settings toggle of the stored "Autorun" option.
#pragma once

#include "OptionToggle.h"

namespace vx::game {

class AutorunToggle : public OptionToggle {
public:
    AutorunToggle();
    static void DescribeMessages(MessageTable& t);
    // Called by the toggle widget's content wiring when the player changes it.
    void SetAutorun() { Store(); }
};

}  // namespace vx::game
