// Region table.
#include "net/protocol/Regions.h"

namespace vx::net {

// Holds the region table and searches it by code or by name. The table is a function-local static,
// built once on the first call, and the reference stays valid until the program exits.
const std::vector<Region>& KnownRegions() {
    // Codes are not positions: 5 follows 3, so lookups compare the code instead of indexing.
    static const std::vector<Region> regions = {{0, "eu"}, {1, "us"}, {2, "asia"},
                                                {3, "jp"}, {5, "au"}, {11, "ru"}};
    return regions;
}

std::vector<std::uint8_t> KnownRegionCodes() {
    std::vector<std::uint8_t> codes;
    for (const auto& r : KnownRegions()) codes.push_back(r.code);
    return codes;
}

std::optional<std::string> RegionName(std::uint8_t code) {
    for (const auto& r : KnownRegions())
        if (r.code == code) return std::string(r.name);
    return std::nullopt;
}

// The match is exact and case-sensitive: "EU" finds nothing.
std::optional<std::uint8_t> RegionCode(const std::string& name) {
    for (const auto& r : KnownRegions())
        if (name == r.name) return r.code;
    return std::nullopt;
}

}  // namespace vx::net
