// WhoKillWho: one line of the kill feed, and how a text from the network becomes one.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Math.h"

namespace vx::game {

struct WhoKillWho {
    static constexpr std::size_t kMaxTextBytes = 48;

    std::string killer;
    std::string killed;
    std::string middleText;
    Color killerColor = Color::White();
    Color killedColor = Color::White();
    float timer = 0;  // seconds left

    // A text as the feed shows it: at most kMaxTextBytes (never cutting a character in two),
    // with every '<' that could open a text tag followed by a blank, so a name is read as it
    // was typed and never recolours or resizes the feed.
    static std::string FeedText(std::string_view text);
};

}  // namespace vx::game
