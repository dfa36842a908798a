// AllowedWeapons: the allowed-weapons string, bracketed weapon codes concatenated in order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "GameVocabulary.h"

namespace vx::game {

namespace allowed_weapons {

// The offline rooms' default: weapons 2 to 9.
inline constexpr std::string_view kOfflineDefault =
    "[WEP02][WEP03][WEP04][WEP05][WEP06][WEP07][WEP08][WEP09]";

// A weapon is allowed when the string holds its bracketed code; "" allows nothing.
bool IsAllowed(std::string_view allowed, SelectionalWeapons weapon);
bool IsSlotAllowed(std::string_view allowed, int slot);
// Appends a code unless it is already there.
std::string Add(std::string allowed, SelectionalWeapons weapon);
std::string Build(const std::vector<SelectionalWeapons>& weapons);
// The distinct allowed weapons, in weapon order.
std::vector<SelectionalWeapons> Parse(std::string_view allowed);

}  // namespace allowed_weapons

}  // namespace vx::game
