// NetworkNames: nickname rule and the general number format.
#include "NetworkNames.h"

#include <cstdio>

#include "platform/engine/Random.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"

namespace vx::game {

namespace network_names {

std::string Nickname(std::string_view profileName, int level, bool alpha1Held) {
    if (alpha1Held && profileName == kReservedName) return std::string(profileName) + "   ";
    return std::string(profileName) + " [" + std::to_string(level) + "]";
}

std::string Nickname(vx::World& world, std::string_view profileName, int level) {
    return Nickname(profileName, level, world.input().GetKey(vx::KeyCode::Alpha1));
}

std::string GeneralFormat(float value) {
    char buf[32];
    // %G switches to exponent form exactly where the general format does, and trims zeros.
    std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(value));
    return buf;
}

std::string OfflineRoomName(vx::Random& random) {
    return "Offline" + GeneralFormat(random.Range(0.0f, 1e10f));
}

}  // namespace network_names

}  // namespace vx::game
