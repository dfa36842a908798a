// RegisterMatchComponents: the content fields of the match controller.
#include "RegisterMatchComponents.h"

#include "RoomMultiplayerMenu.h"
#include "r_GunGameController.h"
#include "platform/engine/ComponentRegistry.h"

namespace vx::game {

// Registers the match controller and the GunGame controller, tying each content field name to the
// member it fills. The strings are what content uses, so changing one breaks content written with
// the old name, even when the member itself stays as it is.
void RegisterMatchComponents(ComponentRegistry& registry) {
    // This one name stands for both registrations, so a second call returns here and registers
    // neither again.
    if (registry.Find("RoomMultiplayerMenu")) return;
    using R = RoomMultiplayerMenu;
    registry.Register<R>("RoomMultiplayerMenu")
        .Field("team_1", &R::team_1)
        .Field("team_2", &R::team_2)
        .Field("team_3", &R::team_3)
        .Field("roomCamera", &R::roomCamera)
        .Field("audioZombieMode", &R::audioZombieMode)
        .Field("audioTdmDm", &R::audioTdmDm)
        .Field("aiPool", &R::aiPool)
        .Field("AISpawnPoints", &R::AISpawnPoints)
        .Field("playerTeam1", &R::playerTeam1)
        .Field("playerTeam2", &R::playerTeam2)
        .Field("maxAi", &R::maxAi)
        .Field("updateRate", &R::updateRate)
        .Field("Playerfind", &R::Playerfind);
    using G = r_GunGameController;
    registry.Register<G>("r_GunGameController")
        .Field("m_Guns", &G::m_Guns)
        .Field("m_DelaySwitching", &G::m_DelaySwitching)
        .Field("m_Clip", &G::m_Clip)
        .Field("UpgradeUp", &G::UpgradeUp);
}

}  // namespace vx::game
