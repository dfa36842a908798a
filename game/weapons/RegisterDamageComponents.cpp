// RegisterDamageComponents: PlayerDamage, RagdollController, WhoKilledWho.
#include "RegisterDamageComponents.h"

#include "PlayerDamage.h"
#include "RagdollController.h"
#include "WhoKilledWho.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/physics/Collider.h"

namespace vx::game {

// Binds the field names of the three damage components to their members. The lookup of
// PlayerDamage stands for the whole set, so a repeated call returns before it registers anything.
void RegisterDamageComponents(ComponentRegistry& r) {
    if (r.Find("PlayerDamage")) return;
    r.Register<PlayerDamage>("PlayerDamage")
        .Field("hp", &PlayerDamage::hp)
        .Field("ragdoll", &PlayerDamage::ragdoll)
        .Field("hitMarkTexture", &PlayerDamage::hitMarkTexture)
        .Field("hitBoxes", &PlayerDamage::hitBoxes);
    // gui is not bound because it is run-time state: RespawnAfter sets it on the local player's
    // corpse.
    r.Register<RagdollController>("RagdollController")
        .Field("cam", &RagdollController::cam)
        .Field("timer", &RagdollController::timer);
    r.Register<WhoKilledWho>("WhoKilledWho")
        .Field("team1Color", &WhoKilledWho::team1Color)
        .Field("team2Color", &WhoKilledWho::team2Color);
}

}  // namespace vx::game
