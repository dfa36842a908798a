// RichText: the colour, size, bold and italic tags that game texts carry.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace vx {

// One stretch of text drawn with one look.
struct TextRun {
    std::string text;
    Color color;
    int size = 14;
    bool bold = false;
    bool italic = false;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

class RichText {
public:
    // Splits `text` on <color=#RRGGBB[AA]>/<color=name>, <size=N>, <b> and <i> and their closing
    // tags. A tag that is not one of these, or is malformed, stays as plain text.
    static std::vector<TextRun> Parse(std::string_view text, Color baseColor, int baseSize);
    // The text without its tags, as the player reads it.
    static std::string Strip(std::string_view text);
    // "red", "#ff0000", "#FF000080"; null when not a colour.
    static std::optional<Color> ParseColor(std::string_view value);
};

}  // namespace vx
