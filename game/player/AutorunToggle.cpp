// AutorunToggle: names its option and its message.
#include "AutorunToggle.h"

#include "GameResources.h"

namespace vx::game {

AutorunToggle::AutorunToggle() : OptionToggle(GameResources::kAutorunKey) {}

void AutorunToggle::DescribeMessages(MessageTable& t) {
    t.Add("SetAutorun", &AutorunToggle::SetAutorun);
}

}  // namespace vx::game
