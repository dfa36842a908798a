// loadScene: button targets that load the next scene or ask for a banner.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace vx::game {

class loadScene : public vx::Component {
public:
    static void DescribeMessages(vx::MessageTable& t);
    void loadNextScene(std::string name);
    // A smart banner at the bottom of the screen, when the ad service is there.
    void showBannerr();
};

}  // namespace vx::game
