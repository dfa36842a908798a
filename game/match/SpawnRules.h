// SpawnRules: which character template a team spawns, and who takes over as master client.
#pragma once

#include <string>
#include <vector>

#include "game/common/GameVocabulary.h"

namespace vx {
class World;
struct NetworkPlayer;
}  // namespace vx

namespace vx::game::spawn_rules {

// The name the profile or the scene gives for a team's character: online the profile keys
// "Player1".."Player3", offline the scene's choices for teams 1 and 2 ("Player3" for zombies).
std::string CharacterName(World& world, TeamTitles team, bool offline, const std::string& team1,
                          const std::string& team2);
// "Characters/TeamN/" + name when that template exists; otherwise the team's default ("Player1",
// "Player2", "Player3") with a log line; empty when not even that exists.
std::string CharacterTemplate(World& world, TeamTitles team, const std::string& name);
// The player after the current master in actor order, wrapping round; 0 when there is nobody.
int NextMasterActor(const std::vector<NetworkPlayer>& players, int masterActor);

}  // namespace vx::game::spawn_rules
