// ApplicationManager: a button target that quits the application.
#pragma once

#include "platform/engine/Component.h"

namespace vx::game {

class ApplicationManager : public vx::Component {
public:
    static void DescribeMessages(vx::MessageTable& t);
    void Quit();
};

}  // namespace vx::game
