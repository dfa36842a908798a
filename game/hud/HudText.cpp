// HudText: bounded names and the HUD's formatted lines.
#include "HudText.h"

#include <cstdint>
#include <variant>

#include "game/common/NetworkNames.h"

namespace vx::game::hud_text {

namespace {
// Bytes of the UTF-8 sequence that starts with `lead`; 0 for a byte that cannot start one.
std::size_t SequenceLength(unsigned char lead) {
    // The leading one bits give the length: 0xE2 & 0xF0 is 0xE0, so three bytes. A continuation
    // byte such as 0x80 matches no mask and falls through to 0.
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}
}  // namespace

std::string Bounded(std::string_view text, std::size_t maxChars) {
    std::string out;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        std::size_t n = SequenceLength(lead);
        // A length of 0 has to end the loop, as `i` would not advance. The size check keeps the
        // continuation reads below inside `text`, so a sequence cut off at the end is dropped.
        if (n == 0 || i + n > text.size()) break;
        bool broken = false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) broken = true;
        if (broken) break;
        // Tested before the limit, so dropped control bytes neither count towards maxChars nor
        // bring on the ellipsis.
        if (n == 1 && (lead < 0x20 || lead == 0x7F)) {
            ++i;  // a line break or other control byte would tear the row apart
            continue;
        }
        // Reached only when a further character follows a full row: with maxChars 3, "abc" stays
        // whole and "abcd" becomes "abc…", one character over the limit.
        if (chars == maxChars) {
            out += "\xE2\x80\xA6";  // …
            break;
        }
        out.append(text.substr(i, n));
        ++chars;
        i += n;
    }
    return out;
}

// The branch is chosen at compile time for each alternative of the variant, and a type without its
// own branch lands on "?". A double is narrowed to float first, so digits beyond float precision
// are lost.
std::string ValueText(const NetValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::uint8_t>)
                return std::to_string(static_cast<int>(v));
            else if constexpr (std::is_same_v<T, bool>)
                return v ? "True" : "False";
            else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>)
                return network_names::GeneralFormat(static_cast<float>(v));
            else if constexpr (std::is_same_v<T, std::string>)
                return Bounded(v, 12);
            else
                return "?";
        },
        value.data);
}

std::string ScoreLine(std::string_view teamName, int current, int max) {
    return std::string(teamName) + ":  (" + std::to_string(current) + "/" + std::to_string(max) +
           ")";
}

std::string AmmoLine(bool unlimited, int bulletsLeft, float clips) {
    if (unlimited) return "\xE2\x88\x9E";  // ∞
    std::string c = network_names::GeneralFormat(clips);
    // AmmoDisplay::Current uses the same -1 for a grenade launcher, whose ammoCount travels in
    // `clips`.
    if (bulletsLeft == -1) return c;
    return std::to_string(bulletsLeft) + " | " + c;
}

std::string JoinLabel(std::string_view teamName, int count) {
    return std::string(teamName) + "(" + std::to_string(count) + ")";
}

}  // namespace vx::game::hud_text
