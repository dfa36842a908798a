// RegisterPlayerComponents: the names the player templates use.
#include "RegisterPlayerComponents.h"

#include "AnimationSpeed.h"
#include "AutofireToggle.h"
#include "AutorunToggle.h"
#include "DrawPlayerName.h"
#include "FPScontroller.h"
#include "FPScontrollerFields.h"
#include "FPSMouseLook.h"
#include "FPSinput.h"
#include "GameResources.h"
#include "Player.h"
#include "PlayerNetworkController.h"
#include "RegisterCharacterAnimation.h"
#include "RegisterViewMotion.h"
#include "SpawnProtection.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/media/Animation.h"

namespace vx {
// Registers the player's component types with a ComponentRegistry under string names, together
// with the members that can be configured by field name. RegisterPlayerComponents is the way in:
// it stops if the set is already there, registers the local control and look types itself, then
// hands the registry to the view motion, character animation and network helpers. The EnumNames
// specialisation stands ahead of the registrations because C++ wants a specialisation declared
// before the first use that would instantiate it.
template <>
struct EnumNames<game::RotationAxes> {
    using E = game::RotationAxes;
    // The size is written out: a fourth name without raising the 3 does not compile, while raising
    // it without adding a pair leaves an entry with an empty name.
    static constexpr std::array<std::pair<E, std::string_view>, 3> values{{
        {E::MouseXAndY, "MouseXAndY"},
        {E::MouseX, "MouseX"},
        {E::MouseY, "MouseY"},
    }};
};
}  // namespace vx

namespace vx::game {

namespace {
// The player object's network side: the controller, its marker, speeds and the walls it passes.
void RegisterNetworkedPlayer(ComponentRegistry& r) {
    using C = PlayerNetworkController;
    // The string is the name content uses and the pointer is the C++ member. Renaming a member
    // needs only the pointer changed here; changing the string breaks templates that still use the
    // old one.
    r.Register<C>("PlayerNetworkController")
        .Field("lookTarget", &C::lookTarget)
        .Field("thirdPersonWeapons", &C::thirdPersonWeapons)
        .Field("shoulderR", &C::shoulderR)
        .Field("shoulderL", &C::shoulderL)
        .Field("animation", &C::animation)
        .Field("animationSpeed", &C::animationSpeed)
        .Field("localObjectsToDeactivate", &C::localObjectsToDeactivate)
        .Field("localScriptsToDeactivate", &C::localScriptsToDeactivate)
        .Field("remoteObjectsToDeactivate", &C::remoteObjectsToDeactivate)
        .Field("remoteScriptsToDeactivate", &C::remoteScriptsToDeactivate)
        .Field("ModelRenderer", &C::ModelRenderer);
    r.Register<Player>("Player");
    r.Register<AnimationSpeed>("AnimationSpeed")
        .Field("walkSpeed", &AnimationSpeed::walkSpeed)
        .Field("runSpeed", &AnimationSpeed::runSpeed)
        .Field("crouchSpeed", &AnimationSpeed::crouchSpeed)
        .Field("proneSpeed", &AnimationSpeed::proneSpeed);
    r.Register<DrawPlayerName>("DrawPlayerName")
        .Field("positionDisplay", &DrawPlayerName::positionDisplay)
        .Field("hpLine", &DrawPlayerName::hpLine)
        .Field("showHealth", &DrawPlayerName::showHealth);
    // `current` is left out: SpawnProtection::Start overwrites it with ProtectionColor at zero
    // alpha, so a configured value would be lost.
    r.Register<SpawnProtection>("SpawnProtection")
        .Field("Team", &SpawnProtection::Team)
        .Field("ProtectionColor", &SpawnProtection::ProtectionColor);
}
}  // namespace

// FPScontroller stands for the whole set because it is registered first. If it were registered on
// its own beforehand, this call would return early and leave the other types unregistered.
void RegisterPlayerComponents(ComponentRegistry& r) {
    if (r.Find("FPScontroller")) return;  // a second call must not rebind the fields
    r.Register<FPScontroller>("FPScontroller")
        .Field("movement", &FPScontroller::movement)
        .Field("jumping", &FPScontroller::jumping)
        .Field("movingPlatform", &FPScontroller::movingPlatform)
        .Field("sliding", &FPScontroller::sliding)
        .Field("pushing", &FPScontroller::pushing)
        .Field("fallDamage", &FPScontroller::fallDamage)
        .Field("tagsToShoot", &FPScontroller::tagsToShoot)
        .Field("canControl", &FPScontroller::canControl)
        .Field("lookObj", &FPScontroller::lookObj)
        .Field("runOnPhysicsStep", &FPScontroller::runOnPhysicsStep)
        .Field("canRun", &FPScontroller::canRun);
    r.Register<FPSinput>("FPSinput").Field("runTimer", &FPSinput::runTimer);
    r.Register<FPSMouseLook>("FPSMouseLook")
        .Field("axes", &FPSMouseLook::axes)
        .Field("sensitivityX", &FPSMouseLook::sensitivityX)
        .Field("sensitivityY", &FPSMouseLook::sensitivityY)
        .Field("minimumY", &FPSMouseLook::minimumY)
        .Field("maximumY", &FPSMouseLook::maximumY);
    r.Register<GameResources>("GameResources");
    r.Register<AutofireToggle>("AutofireToggle");
    r.Register<AutorunToggle>("AutorunToggle");
    // The view motion has its own check and may already be registered. The two calls after it have
    // none and rely on the check at the top of this function.
    RegisterViewMotionComponents(r);
    RegisterCharacterAnimationComponents(r);
    RegisterNetworkedPlayer(r);
}

}  // namespace vx::game
