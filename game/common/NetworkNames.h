// NetworkNames: the player's network nickname and the offline room's name.
#pragma once

#include <string>
#include <string_view>

namespace vx {
class World;
class Random;
}  // namespace vx

namespace vx::game {

namespace network_names {

inline constexpr std::string_view kReservedName = "Quillbrand";

// Profile name + " [" + level + "]"; the reserved name with key Alpha1 held gets three blanks
// and no level instead.
std::string Nickname(std::string_view profileName, int level, bool alpha1Held);
// The same, reading Alpha1 from the World's input.
std::string Nickname(vx::World& world, std::string_view profileName, int level);

// A single-precision value in the general numeric format: at most seven significant digits,
// exponent form ("1.234568E+09") outside 1e-5 .. 1e7.
std::string GeneralFormat(float value);
// "Offline" + a random number in [0, 10000000000] in the general format.
std::string OfflineRoomName(vx::Random& random);

}  // namespace network_names

}  // namespace vx::game
