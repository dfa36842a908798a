// RegisterUtilComponents: type names and configuration fields of game/util's behaviours.
#include "RegisterUtilComponents.h"

#include "ApplicationManager.h"
#include "Audio.h"
#include "AudioWin.h"
#include "DestroyAfterGD.h"
#include "DestroyAfterPlay.h"
#include "DestroyMobileControl.h"
#include "DestroyOnMobile.h"
#include "DisableAfterXSecondsV1.h"
#include "DisableAfterXSecondsV3.h"
#include "DisableAfterXSecondsV4.h"
#include "DisableDestroyGdByName.h"
#include "DisableHitTexture.h"
#include "EnableRandomChild.h"
#include "EnableRandomChildGD.h"
#include "FramesPerSecond.h"
#include "LinkMobile.h"
#include "LoadSceneManager.h"
#include "PlaySoundScript.h"
#include "QuitOnEscapeOrBack.h"
#include "VersionChecker.h"
#include "WaitForDestroy.h"
#include "activeGameObject.h"
#include "loadScene.h"
#include "platform/engine/ComponentRegistry.h"
#include "scene.h"

namespace vx::game {

// Ties the content names of the utility behaviours to their C++ types, so that content can create
// them by string. Each Register call names one type, and the Field calls chained to it bind a
// content key to a public member. "Audio" is registered first and also serves as the mark that the
// list has already run, so it has to stay in the list and nothing may register that name
// beforehand, or the whole list is skipped.
void RegisterUtilComponents(ComponentRegistry& registry) {
    if (registry.Find("Audio")) return;  // a second call must not rebind the fields
    // The strings are what content uses and the member pointers are what the code uses. Renaming a
    // member changes the pointer alone, while changing a string cuts off content written with the
    // old key.
    registry.Register<Audio>("Audio")
        .Field("LoseSound", &Audio::LoseSound)
        .Field("WinSound", &Audio::WinSound)
        .Field("DrawSound", &Audio::DrawSound)
        .Field("WaveStart", &Audio::WaveStart)
        .Field("WaveEnd", &Audio::WaveEnd)
        .Field("MaxAudioVolume", &Audio::MaxAudioVolume);
    // Registered for its name alone, with no key bound to a member.
    registry.Register<DestroyAfterPlay>("DestroyAfterPlay");
    registry.Register<DisableAfterXSecondsV1>("DisableAfterXSecondsV1")
        .Field("lifeTime", &DisableAfterXSecondsV1::lifeTime);
    registry.Register<DisableAfterXSecondsV3>("DisableAfterXSecondsV3")
        .Field("lifeTime", &DisableAfterXSecondsV3::lifeTime);
    registry.Register<DisableAfterXSecondsV4>("DisableAfterXSecondsV4")
        .Field("lifeTime", &DisableAfterXSecondsV4::lifeTime);
    registry.Register<DisableHitTexture>("DisableHitTexture")
        .Field("lifeTime", &DisableHitTexture::lifeTime);
    registry.Register<activeGameObject>("activeGameObject")
        .Field("timerobject", &activeGameObject::timerobject)
        .Field("time", &activeGameObject::time);
    registry.Register<DestroyAfterGD>("DestroyAfterGD")
        .Field("destroyAfter", &DestroyAfterGD::destroyAfter);
    // Content may set escape to true to force a local removal. Setting it to false does not force
    // the networked way, because Awake turns it on again when there is no room.
    registry.Register<WaitForDestroy>("WaitForDestroy")
        .Field("lifeTime", &WaitForDestroy::lifeTime)
        .Field("escape", &WaitForDestroy::escape);
    registry.Register<DestroyOnMobile>("DestroyOnMobile");
    registry.Register<DestroyMobileControl>("DestroyMobileControl")
        .Field("onMobileToDestroy", &DestroyMobileControl::onMobileToDestroy);
    registry.Register<EnableRandomChild>("EnableRandomChild");
    registry.Register<EnableRandomChildGD>("EnableRandomChildGD")
        .Field("rootTransforms", &EnableRandomChildGD::rootTransforms);
    registry.Register<DisableDestroyGdByName>("DisableDestroyGdByName");
    registry.Register<FramesPerSecond>("FramesPerSecond")
        .Field("updateInterval", &FramesPerSecond::updateInterval);
    registry.Register<LoadSceneManager>("LoadSceneManager");
    // This type and the one named "scene" both load scenes, but they answer to different messages,
    // and the other one disconnects from the network first.
    registry.Register<loadScene>("loadScene");
    registry.Register<scene>("scene");
    registry.Register<LinkMobile>("LinkMobile");
    registry.Register<ApplicationManager>("ApplicationManager");
    registry.Register<QuitOnEscapeOrBack>("QuitOnEscapeOrBack");
    registry.Register<AudioWin>("AudioWin").Field("audioWin", &AudioWin::audioWin);
    // PlaySoundScript declares soundClip itself, while state comes from its base class.
    registry.Register<PlaySoundScript>("PlaySoundScript")
        .Field("state", &PlaySoundScript::state)
        .Field("soundClip", &PlaySoundScript::soundClip);
    registry.Register<VersionChecker>("VersionChecker")
        .Field("currentVersion", &VersionChecker::currentVersion)
        .Field("popup", &VersionChecker::popup);
}

}  // namespace vx::game
