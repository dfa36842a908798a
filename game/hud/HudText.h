// HudText: the HUD's texts built from values that come over the network: names are bounded and
// cleaned, property values shown by their type, never as markup.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/net/NetValue.h"

namespace vx::game::hud_text {

// Longest nickname the HUD shows, in characters; the rest is cut with an ellipsis.
inline constexpr std::size_t kMaxName = 24;

// Control characters dropped, cut to `maxChars` UTF-8 characters (a broken sequence ends it).
std::string Bounded(std::string_view text, std::size_t maxChars = kMaxName);
// A property value as the player reads it: whole numbers, floats in the general format,
// strings bounded; anything else is "?".
std::string ValueText(const NetValue& value);
// "Team_1:  (3/20)": two blanks after the colon, none inside the parentheses.
std::string ScoreLine(std::string_view teamName, int current, int max);
// "∞", the clips alone (bulletsLeft -1), or "12 | 60".
std::string AmmoLine(bool unlimited, int bulletsLeft, float clips);
// The join button's label: name + "(" + count + ")".
std::string JoinLabel(std::string_view teamName, int count);

}  // namespace vx::game::hud_text
