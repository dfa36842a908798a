// ContentFormat: the one compact layout of content JSON files, and the refusal of what is not JSON.
#pragma once

#include <optional>
#include <string>

namespace vx::tools {

struct FormatResult {
    std::optional<std::string> text;  // the formatted file; empty when refused
    int line = 0;                     // where the refusal points (1-based), 0 if nowhere
    std::string error;                // why it was refused
};

// Keys stay in the order written. A list of numbers stays on one line; an object or list whose
// members are plain values (numbers, strings, booleans, null, lists of numbers) goes on one
// line when it fits in `width` columns; everything else takes a line per member.
FormatResult FormatContent(const std::string& source, int width = 100);

}  // namespace vx::tools
