// GameSetup: the one place that knows every module a game client is made of.
#include "GameSetup.h"

#include "game/ads/RegisterAdsComponents.h"
#include "game/common/Presentation.h"
#include "game/hud/RegisterHudComponents.h"
#include "game/lobby/RegisterLobbyComponents.h"
#include "game/match/RegisterMatchComponents.h"
#include "game/player/RegisterPlayerComponents.h"
#include "game/profile/RegisterProfileComponents.h"
#include "game/util/RegisterUtilComponents.h"
#include "game/weapons/RegisterWeaponComponents.h"
#include "game/util/RegisterUtilUiComponents.h"
#include "platform/ads/AdService.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/media/MediaSystem.h"
#include "platform/nav/NavMesh.h"
#include "platform/net/Network.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/UiComponents.h"

namespace vx::game {

namespace {
// Builds a World for a game client in a fixed sequence: the preference store is opened, the World
// is made from its options, the boot log is copied over, component types are registered and
// services are installed. CreateGameWorld runs the whole path, while SetUpGameWorld does only the
// last two steps and so also suits a World made elsewhere. Types enter the registry before the
// first service is installed.
void RegisterComponents(ComponentRegistry& r) {
    RegisterPhysicsComponents(r);
    RegisterNavComponents(r);
    RegisterMediaComponents(r);
    RegisterUiComponents(r);
    RegisterRenderComponents(r);
    RegisterNetComponents(r);
    RegisterUtilComponents(r);
    RegisterUtilUiComponents(r);
    RegisterLobbyComponents(r);
    RegisterHudComponents(r);
    RegisterProfileComponents(r);
    game::RegisterPlayerComponents(r);
    game::RegisterWeaponComponents(r);
    RegisterAdsComponents(r);
    game::RegisterMatchComponents(r);
}
}  // namespace

void SetUpGameWorld(World& world, const NetworkSettings& network) {
    RegisterComponents(world.registry());
    InstallPhysics(world);
    InstallNavigation(world);
    InstallMedia(world);
    InstallUi(world);
    InstallAds(world);
    InstallNetwork(world, network);
}

std::unique_ptr<World> CreateGameWorld(const ClientOptions& options) {
    WorldOptions w;
    w.name = options.name;
    w.seed = options.seed;
    w.contentDir = options.contentDir;
    w.logToConsole = options.logToConsole;
    std::unique_ptr<Log> bootLog;
    // An empty profileDir leaves w.prefs at its default and bootLog null, which also skips the
    // copying of log lines below.
    if (!options.profileDir.empty()) {
        // The store logs into a start-up log: the World's own log does not exist yet.
        bootLog = std::make_unique<Log>(options.name + "-boot", options.logToConsole);
        w.prefs = SqlitePreferenceStore::Open(options.profileDir + "/prefs.db", bootLog.get());
    }
    // The options are moved from here, so the preference store and the other settings must be in
    // place before this line.
    auto world = std::make_unique<World>(std::move(w));
    // Keeps each line's level, so messages from opening the store appear in the World's log as
    // they were first written.
    if (bootLog)
        for (auto& line : bootLog->Lines()) world->log().Write(line.level, line.text);
    SetUpGameWorld(*world, options.network);
    // Set last, so the installers have already run by the time options.drawn takes effect.
    world->Statics<Presentation>().drawn = options.drawn;
    return world;
}

}  // namespace vx::game
