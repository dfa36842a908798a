// AutofireToggle: the settings toggle of the stored "Autofire" option.
#pragma once

#include "OptionToggle.h"

namespace vx::game {

class AutofireToggle : public OptionToggle {
public:
    AutofireToggle();
    static void DescribeMessages(MessageTable& t);
    // Called by the toggle widget's content wiring when the player changes it.
    void SetAutofire() { Store(); }
};

}  // namespace vx::game
