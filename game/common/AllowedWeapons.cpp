// AllowedWeapons: matching by bracketed code, so "[WEP1]" allows nothing.
#include "AllowedWeapons.h"

namespace vx::game {

namespace allowed_weapons {

// The closing bracket ends the match, so a plain substring search cannot take one code for the
// start of another.
bool IsAllowed(std::string_view allowed, SelectionalWeapons weapon) {
    return allowed.find(vocabulary::WeaponCode(weapon)) != std::string_view::npos;
}

bool IsSlotAllowed(std::string_view allowed, int slot) {
    // The range check comes before the cast: slot 10 answers false instead of searching for
    // "[WEP11]".
    if (slot < 0 || slot >= vocabulary::kWeaponCount) return false;
    return IsAllowed(allowed, static_cast<SelectionalWeapons>(slot));
}

std::string Add(std::string allowed, SelectionalWeapons weapon) {
    // Build relies on this check to drop duplicates: WEP02 given twice yields "[WEP02]" once.
    if (!IsAllowed(allowed, weapon)) allowed += vocabulary::WeaponCode(weapon);
    return allowed;
}

std::string Build(const std::vector<SelectionalWeapons>& weapons) {
    std::string s;
    for (auto w : weapons) s = Add(std::move(s), w);
    return s;
}

std::vector<SelectionalWeapons> Parse(std::string_view allowed) {
    std::vector<SelectionalWeapons> out;
    // Walks the slots, not the text, so "[WEP03][WEP01]" gives WEP01 then WEP03 and unknown codes
    // are passed over.
    for (int i = 0; i < vocabulary::kWeaponCount; ++i)
        if (IsSlotAllowed(allowed, i)) out.push_back(static_cast<SelectionalWeapons>(i));
    return out;
}

}  // namespace allowed_weapons

}  // namespace vx::game
