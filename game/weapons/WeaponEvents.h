// WeaponEvents: the weapons' lines in the match event log, stamped with the owner's actor.
#pragma once

#include <string_view>

#include "game/common/MatchEventLog.h"

namespace vx {
class GameObject;
class World;
}

namespace vx::game {

// Writes one event when the World's log is open; `owner` (may be null) gives the actor.
void ReportWeaponEvent(World& world, const GameObject* owner, std::string_view type,
                       const EventFields& fields);

}  // namespace vx::game
