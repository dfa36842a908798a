// scene: a button target that leaves the networking service and loads a scene.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace vx::game {

class scene : public vx::Component {
public:
    static void DescribeMessages(vx::MessageTable& t);
    void loadScene(std::string sceneName);
};

}  // namespace vx::game
