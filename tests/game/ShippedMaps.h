// ShippedMaps: the maps the game ships, and a test fixture run once on each of them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string_view>

namespace vx::test {

inline constexpr const char* kShippedMaps[] = {"Royale", "Dockyard", "Outpost"};

// The map's place in kShippedMaps; `otherwise` for a map not listed there.
inline std::size_t ShippedMapIndex(std::string_view name, std::size_t otherwise = 0) {
    auto it = std::find(std::begin(kShippedMaps), std::end(kShippedMaps), name);
    return it == std::end(kShippedMaps) ? otherwise
                                        : static_cast<std::size_t>(it - std::begin(kShippedMaps));
}

// Instantiate with ::testing::ValuesIn(kShippedMaps); MapIndex() says which map this run has.
class ShippedMapTest : public ::testing::TestWithParam<const char*> {
protected:
    std::size_t MapIndex() const { return ShippedMapIndex(GetParam()); }
};

}  // namespace vx::test
