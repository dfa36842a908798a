// LinkMobile: hands the link to the application.
#include "LinkMobile.h"

#include "platform/engine/World.h"

namespace vx::game {

void LinkMobile::DescribeMessages(vx::MessageTable& t) {
    t.Add("moreGames", &LinkMobile::moreGames);
}

void LinkMobile::moreGames(std::string url) {
    GetWorld().application().OpenURL(url);
}

}  // namespace vx::game
