// SpawnRules: character choice with its fallback, and the master hand-over order.
#include "SpawnRules.h"

#include <algorithm>

#include "CharacterCheck.h"
#include "game/common/m_PrefsHandler.h"
#include "platform/engine/Template.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkPlayer.h"

namespace vx::game::spawn_rules {

namespace {
std::string DefaultName(TeamTitles team) {
    // Built from the enum's numeric value plus one, so renumbering TeamTitles changes the default
    // template names and also the preference keys that CharacterName reads.
    return "Player" + std::to_string(static_cast<int>(team) + 1);
}
}  // namespace

std::string CharacterName(World& world, TeamTitles team, bool offline, const std::string& team1,
                          const std::string& team2) {
    if (offline && team == TeamTitles::Team1) return team1;
    if (offline && team == TeamTitles::Team2) return team2;
    if (offline) return DefaultName(team);
    // Online the default name serves as the preference key, and the stored value is the character;
    // the two team arguments are ignored.
    return m_PrefsHandler::GetString(world, DefaultName(team));
}

namespace {
// A template that is there and fit to play; a broken one is refused with where it is broken.
bool Playable(World& world, const std::string& path) {
    // A template that does not exist or does not load fails without a log line here;
    // CharacterTemplate reports the path. Only a failed check is logged, with its reason.
    if (!world.resources().Exists(path)) return false;
    auto t = world.resources().Load(path);
    if (!t) return false;
    std::string error = CheckCharacterTemplate(t->root(), t->file());
    if (!error.empty()) world.log().Errorf("Character \"{}\" refused: {}", path, error);
    return error.empty();
}
}  // namespace

std::string CharacterTemplate(World& world, TeamTitles team, const std::string& name) {
    std::string folder(vocabulary::CharacterFolder(team));
    // An empty name goes straight to the team default, since the folder alone names no character.
    if (!name.empty() && Playable(world, folder + name)) return folder + name;
    std::string fallback = folder + DefaultName(team);
    if (!Playable(world, fallback)) {
        world.log().Errorf("No character \"{}\" and no team default \"{}\": nothing to spawn",
                           folder + name, fallback);
        // An empty path is the result for no usable character, so callers must test for it before
        // spawning.
        return {};
    }
    world.log().Warningf("No character \"{}\"; spawning the team's default \"{}\"", folder + name,
                         fallback);
    return fallback;
}

int NextMasterActor(const std::vector<NetworkPlayer>& players, int masterActor) {
    std::vector<int> actors;
    for (const NetworkPlayer& p : players)
        if (p.ID != masterActor && !p.isInactive) actors.push_back(p.ID);
    if (actors.empty()) return 0;
    std::sort(actors.begin(), actors.end());
    // The next higher actor number takes over, wrapping to the lowest: with 2, 5 and 7 active,
    // master 5 hands over to 7, and master 7 to 2. The search relies on the sort above.
    auto after = std::upper_bound(actors.begin(), actors.end(), masterActor);
    return after != actors.end() ? *after : actors.front();
}

}  // namespace vx::game::spawn_rules
