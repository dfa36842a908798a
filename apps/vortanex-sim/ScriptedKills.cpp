// ScriptedKills: deaths and kills counted as the two clients concerned count them.
#include "ScriptedKills.h"

#include "game/common/GameKeys.h"
#include "game/common/MatchEventLog.h"
#include "game/match/RoomMultiplayerMenu.h"
#include "platform/net/Network.h"

namespace vx::sim {

namespace {
// The menu may be missing, so it is tested before roundEnded is read.
bool InPlay(SimClient& c) {
    auto* menu = c.world->Instance<game::RoomMultiplayerMenu>().Get();
    return menu && !menu->roundEnded && Network::Of(*c.world).inRoom();
}

// The room score a kill by this team adds to; empty outside the team modes.
std::string ScoreKey(const std::string& mode, const std::string& team) {
    // The empty key doubles as "no teams here" for ScriptedKillAllowed.
    if (mode != "TDM" && mode != "Zombies") return {};
    if (team == "Team_1") return std::string(game::keys::room::Team1Score);
    if (team == "Team_2") return std::string(game::keys::room::Team2Score);
    if (team == "Zombie") return std::string(game::keys::room::Team3Score);
    return {};
}
}  // namespace

bool ScriptedKillAllowed(const std::string& mode, SimClient& killer, SimClient& victim) {
    if (!InPlay(killer) || !InPlay(victim)) return false;
    // Team membership matters only where the killer's team has a score. In other modes two clients
    // both on "Team_1" may kill each other.
    return !ScoreKey(mode, killer.team).size() || killer.team != victim.team;
}

// Does not check the rules itself, so callers ask ScriptedKillAllowed first. Each side writes to
// its own network and log, which lets the round report balance kills against deaths.
void CreditScriptedKill(const std::string& mode, SimClient& killer, SimClient& victim) {
    Network& k = Network::Of(*killer.world);
    Network& v = Network::Of(*victim.world);
    const int killerActor = k.player().ID, victimActor = v.player().ID;
    // Adds 1 instead of writing a total computed here, so concurrent changes are not overwritten.
    v.AddToPlayerCustomProperty(std::string(game::keys::player::Deaths), 1);
    game::MatchEventLog::Of(*victim.world)
        .Write("death", victimActor, {{"killer", killerActor}, {"cause", "scripted"}});
    k.AddToPlayerCustomProperty(std::string(game::keys::player::Kills), 1);
    // Modes without a team score give an empty key, and the room is left alone.
    if (auto key = ScoreKey(mode, killer.team); !key.empty()) k.AddToRoomCustomProperty(key, 1);
    game::MatchEventLog::Of(*killer.world)
        .Write("kill", killerActor, {{"victim", victimActor}, {"team", killer.team}});
}

}  // namespace vx::sim
