// RegisterViewMotion: bob, sway, footsteps, flashlight and slow motion with their fields.
#include "RegisterViewMotion.h"

#include "CameraBob.h"
#include "FPSSoundController.h"
#include "Flashlight.h"
#include "SlowMotionEffect.h"
#include "WalkSway.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/media/Light.h"

namespace vx::game {

namespace {
// Registers the components of the first-person view's motion by name. This template binds one set
// of five bob fields for CameraBob and WalkSway alike, so both take the same settings under
// separate type names, and a field added here reaches both.
template <class T>
void RegisterBob(ComponentRegistry& r, const char* name) {
    // WalkSway inherits these members, so for it &T::smooth is a pointer to a member of ViewBob;
    // Field has to accept a base class's member.
    r.Register<T>(name)
        .Field("walkBobbingSpeed", &T::walkBobbingSpeed)
        .Field("runBobbingSpeed", &T::runBobbingSpeed)
        .Field("idleBobbingSpeed", &T::idleBobbingSpeed)
        .Field("bobbingAmount", &T::bobbingAmount)
        .Field("smooth", &T::smooth);
}
}  // namespace

void RegisterViewMotionComponents(ComponentRegistry& r) {
    // CameraBob is registered first below, so finding it marks an earlier call.
    if (r.Find("CameraBob")) return;
    RegisterBob<CameraBob>(r, "CameraBob");
    RegisterBob<WalkSway>(r, "WalkSway");
    // The strings follow the members' spelling, `runStepLenght` included, and content has to match
    // it exactly.
    r.Register<FPSSoundController>("FPSSoundController")
        .Field("walkSounds", &FPSSoundController::walkSounds)
        .Field("walkStepLength", &FPSSoundController::walkStepLength)
        .Field("runStepLenght", &FPSSoundController::runStepLenght)
        .Field("crouchStepLenght", &FPSSoundController::crouchStepLenght);
    r.Register<Flashlight>("Flashlight")
        .Field("turnOn", &Flashlight::turnOn)
        .Field("flashLight", &Flashlight::flashLight)
        .Field("OnOffAudio", &Flashlight::OnOffAudio);
    r.Register<SlowMotionEffect>("SlowMotionEffect").Field("slowTimeTo", &SlowMotionEffect::slowTimeTo);
}

}  // namespace vx::game
