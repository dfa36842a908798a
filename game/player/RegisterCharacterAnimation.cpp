// RegisterCharacterAnimation: the names the character templates use.
#include "RegisterCharacterAnimation.h"

#include "CharacterAnimation.h"
#include "CharacterModel.h"
#include "HeadLookController.h"
#include "platform/engine/ComponentRegistry.h"

namespace vx::game {

// Binds three component types to the names the character templates use, and the listed members to
// field names; CharacterModel is known by name alone. There is no check for an earlier
// registration here: RegisterPlayerComponents calls this behind its own check, and a direct caller
// has to call it once per registry.
void RegisterCharacterAnimationComponents(ComponentRegistry& r) {
    using A = CharacterAnimation;
    r.Register<A>("CharacterAnimation")
        .Field("weaponManager", &A::weaponManager)
        .Field("animation", &A::animation)
        .Field("twoHandedWeapons", &A::twoHandedWeapons)
        .Field("pistols", &A::pistols)
        .Field("knivesNades", &A::knivesNades);
    r.Register<CharacterModel>("CharacterModel");
    r.Register<HeadLookController>("HeadLookController")
        .Field("target", &HeadLookController::target)
        .Field("smoothing", &HeadLookController::smoothing);
}

}  // namespace vx::game
