// AutofireToggle: names its option and its message.
#include "AutofireToggle.h"

#include "GameResources.h"

namespace vx::game {

AutofireToggle::AutofireToggle() : OptionToggle(GameResources::kAutofireKey) {}

void AutofireToggle::DescribeMessages(MessageTable& t) {
    t.Add("SetAutofire", &AutofireToggle::SetAutofire);
}

}  // namespace vx::game
