// GameSetup: the one place that knows every module a game client is made of.
#include "GameSetup.h"

#include <filesystem>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/PreferenceStore.h"

namespace vx {

void SetUpGameWorld(World& world) {
    (void)world;
}

std::unique_ptr<World> CreateGameWorld(const ClientOptions& options) {
    WorldOptions w;
    w.name = options.name;
    w.seed = options.seed;
    w.contentDir = options.contentDir;
    w.logToConsole = options.logToConsole;
    std::unique_ptr<Log> bootLog;
    if (!options.profileDir.empty()) {
        // The store logs into a start-up log: the World's own log does not exist yet.
        bootLog = std::make_unique<Log>(options.name + "-boot", options.logToConsole);
        w.prefs = SqlitePreferenceStore::Open(options.profileDir + "/prefs.db", bootLog.get());
    }
    auto world = std::make_unique<World>(std::move(w));
    if (bootLog)
        for (auto& line : bootLog->Lines()) world->log().Write(line.level, line.text);
    SetUpGameWorld(*world);
    return world;
}

}  // namespace vx
