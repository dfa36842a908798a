// ApplicationManager: the quit request.
#include "ApplicationManager.h"

#include "platform/engine/World.h"

namespace vx::game {

void ApplicationManager::DescribeMessages(vx::MessageTable& t) {
    t.Add("Quit", &ApplicationManager::Quit);
}

void ApplicationManager::Quit() {
    GetWorld().application().Quit();
}

}  // namespace vx::game
