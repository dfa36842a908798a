// LinkMobile: a button target that opens a link in the system browser.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace vx::game {

class LinkMobile : public vx::Component {
public:
    static void DescribeMessages(vx::MessageTable& t);
    // Only web links leave the game; the application refuses anything else.
    void moreGames(std::string url);
};

}  // namespace vx::game
