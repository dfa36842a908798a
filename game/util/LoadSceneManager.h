// LoadSceneManager: a button target that loads a scene by name.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace vx::game {

class LoadSceneManager : public vx::Component {
public:
    static void DescribeMessages(vx::MessageTable& t);
    void LoadSceneName(std::string scenename);
};

}  // namespace vx::game
