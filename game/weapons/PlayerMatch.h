// PlayerMatch: what a player's health, the kill feed and the death camera ask of the match
// controller. Found on the scene; absent, a respawn and the GunGame step are skipped.
#pragma once

#include <string>

namespace vx::game {

class IPlayerMatch {
public:
    virtual ~IPlayerMatch() = default;
    virtual void SpawnPlayer(const std::string& teamName) = 0;
    // The local player's kill has been credited (GunGame hands out the next weapon).
    virtual void OnLocalKill() {}
};

}  // namespace vx::game
