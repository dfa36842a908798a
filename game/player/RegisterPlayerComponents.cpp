// RegisterPlayerComponents: the names the player templates use.
#include "RegisterPlayerComponents.h"

#include "AutofireToggle.h"
#include "AutorunToggle.h"
#include "FPScontroller.h"
#include "FPScontrollerFields.h"
#include "FPSMouseLook.h"
#include "FPSinput.h"
#include "GameResources.h"
#include "RegisterViewMotion.h"
#include "platform/engine/ComponentRegistry.h"

namespace vx {
template <>
struct EnumNames<game::RotationAxes> {
    using E = game::RotationAxes;
    static constexpr std::array<std::pair<E, std::string_view>, 3> values{{
        {E::MouseXAndY, "MouseXAndY"},
        {E::MouseX, "MouseX"},
        {E::MouseY, "MouseY"},
    }};
};
}  // namespace vx

namespace vx::game {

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
    RegisterViewMotionComponents(r);
}

}  // namespace vx::game
