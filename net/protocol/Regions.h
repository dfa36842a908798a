// Region codes of the service and the names they are shown by.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vx::net {

struct Region {
    std::uint8_t code;
    const char* name;
};

// Every region the service knows: eu 0, us 1, asia 2, jp 3, au 5, ru 11.
const std::vector<Region>& KnownRegions();

// The codes of every known region, in table order.
std::vector<std::uint8_t> KnownRegionCodes();

std::optional<std::string> RegionName(std::uint8_t code);
std::optional<std::uint8_t> RegionCode(const std::string& name);

}  // namespace vx::net
