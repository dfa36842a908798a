// ContentRepeat: one object written once in content and built N times, each with its index.
#pragma once

#include <vector>

#include <nlohmann/json.hpp>

namespace vx {

// The most objects one load may make by repeating (a typo of a count must not eat the machine).
constexpr int kMaxRepeated = 10000;

// {"repeat": {"count": 80, "first": 1}, "name": "L{index}", ...} gives 80 copies of the object
// without "repeat": in each, a string "$index" becomes the index as a number and "{index}" in
// any other string (names, paths, texts, keys) becomes its digits; a repeat nested inside keeps
// its tokens for its own index. Throws FieldError for a count
// or first that is not a whole number in range, or unknown keys. `budget` counts down.
std::vector<nlohmann::json> ExpandRepeat(const nlohmann::json& node, int& budget);

}  // namespace vx
