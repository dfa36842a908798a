// AllTeams: one team of the match controller: its name and its spawn points, as content sets them.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/FieldCodec.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace vx::game {

struct AllTeams {
    std::string teamName;  // overwritten by the controller when it is created
    std::vector<Ref<Transform>> spawnPoints;

    // The spawn points that still exist.
    std::vector<Transform*> LiveSpawnPoints() const;
};

}  // namespace vx::game

namespace vx {

// {"spawnPoints": ["Path/To/Point", ...]}: a map's team without a spawn point is refused, since
// nobody could ever play on that side.
template <>
struct FieldCodec<game::AllTeams> {
    static void Read(const Json& j, game::AllTeams& out, ContentContext& ctx);
    static Json Write(const game::AllTeams& t, ContentContext& ctx);
};

}  // namespace vx
