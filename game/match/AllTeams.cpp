// AllTeams: reading a team from content, and the spawn points that are still there.
#include "AllTeams.h"

#include "platform/engine/ContentContext.h"

namespace vx::game {

// Reads and writes a team's content record and filters its spawn points when they are needed. Read
// insists on at least one listed point, but a referenced Transform can be gone later, so
// LiveSpawnPoints resolves each Ref anew and may return an empty list.
std::vector<Transform*> AllTeams::LiveSpawnPoints() const {
    std::vector<Transform*> live;
    for (const Ref<Transform>& p : spawnPoints)
        if (Transform* t = p.Get()) live.push_back(t);
    return live;
}

}  // namespace vx::game

namespace vx {

void FieldCodec<game::AllTeams>::Read(const Json& j, game::AllTeams& out, ContentContext& ctx) {
    if (!j.is_object()) detail::WrongType("an object with \"spawnPoints\"", j);
    // Unknown keys are refused before anything is stored in out, so a misspelt key gives an error
    // instead of being silently dropped.
    for (auto& [key, value] : j.items())
        if (key != "teamName" && key != "spawnPoints")
            throw FieldError("unknown team key \"" + key + "\"");
    if (j.contains("teamName")) FieldCodec<std::string>::Read(j["teamName"], out.teamName, ctx);
    if (!j.contains("spawnPoints") || !j["spawnPoints"].is_array() || j["spawnPoints"].empty())
        throw FieldError("a team needs at least one spawn point in \"spawnPoints\"");
    // The nested read runs under the longer field name, for example "team_1.spawnPoints" for
    // "team_1"; the old name is put back for whatever is read next.
    std::string field = ctx.field;
    ctx.field = field + ".spawnPoints";
    FieldCodec<std::vector<Ref<Transform>>>::Read(j["spawnPoints"], out.spawnPoints, ctx);
    ctx.field = field;
}

Json FieldCodec<game::AllTeams>::Write(const game::AllTeams& t, ContentContext& ctx) {
    return Json{{"teamName", t.teamName},
                {"spawnPoints", FieldCodec<std::vector<Ref<Transform>>>::Write(t.spawnPoints, ctx)}};
}

}  // namespace vx
