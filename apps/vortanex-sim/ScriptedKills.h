// ScriptedKills: a referee that credits kills without weapons, the way the victim's and the
// killer's clients do after a death, so rounds can end in tests and runs without combat.
#pragma once

#include <string>

#include "Simulation.h"

namespace vx::sim {

// Whether killer may kill victim now: both in play, neither in a round's end, not teammates.
bool ScriptedKillAllowed(const std::string& mode, SimClient& killer, SimClient& victim);

// The victim's client counts the death, the killer's the kill and, in team modes, its team's
// score; both through the service's atomic updates, each with its event.
void CreditScriptedKill(const std::string& mode, SimClient& killer, SimClient& victim);

}  // namespace vx::sim
