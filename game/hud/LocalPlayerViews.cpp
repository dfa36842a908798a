// LocalPlayerViews: which view helper goes on which part of the character.
#include "LocalPlayerViews.h"

#include "AmmoDeactivator.h"
#include "AmmoDisplay.h"
#include "SniperAnimation.h"
#include "SniperScope.h"
#include "WeaponAnimation.h"
#include "WeaponCrosshair.h"
#include "game/autoplay/Autoplay.h"
#include "game/match/RoomMultiplayerMenu.h"
#include "game/player/CameraBob.h"
#include "game/player/FPSSoundController.h"
#include "game/player/FPScontroller.h"
#include "game/player/Flashlight.h"
#include "game/player/SlowMotionEffect.h"
#include "game/player/WalkSway.h"
#include "game/weapons/WeaponManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/World.h"
#include "platform/media/AudioSource.h"
#include "platform/media/Light.h"
#include "platform/net/Network.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

namespace vx::game {

namespace {
// Waits until the match has a local character, then adds the view components it lacks. Update
// polls the match and calls Fit, which records the character in fitted_, passes each weapon to
// FitWeapon and leaves camera, footsteps and slow motion to FitViewMotion. Components are looked
// up before they are added, so a repeated Fit does not stack duplicates. A few values, such as the
// crosshair width, are still overwritten on components that already exist.
template <class T>
T& Ensure(GameObject& go) {
    if (T* c = go.GetComponent<T>()) return *c;
    return go.AddComponent<T>();
}

// The launcher's grenade, seen in its muzzle while it is loaded.
GameObject& GrenadeModel(World& world, WeaponScript& weapon) {
    // A child already named "Grenade" is reused with its own look and position, which also keeps a
    // second call from creating another sphere.
    if (Transform* t = weapon.transform().Find("Grenade")) return t->gameObject();
    GameObject& g = world.CreateGameObject("Grenade", &weapon.transform());
    // The sphere is a child of the weapon, so the muzzle is taken in local coordinates, which fits
    // a firePoint placed directly under the weapon. Without one, 0.4 less 0.04 puts the sphere at
    // z = 0.36.
    Vector3 muzzle = weapon.firePoint.Get() ? weapon.firePoint->localPosition() : Vector3{0, 0, 0.4f};
    g.transform().SetLocalPosition(muzzle - Vector3{0, 0, 0.04f});
    auto& r = g.AddComponent<MeshRenderer>();
    r.shape = MeshShape::Sphere;
    r.size = {0.06f, 0.06f, 0.06f};
    r.color = {0.32f, 0.4f, 0.22f, 1};
    r.castShadows = false;
    return g;
}
}  // namespace

void LocalPlayerViews::Update() {
    World& world = GetWorld();
    RoomMultiplayerMenu* match = world.Instance<RoomMultiplayerMenu>().Get();
    GameObject* character = match ? match->Player.Get() : nullptr;
    // Comparing with fitted_ limits this to one Fit per character object; when the match points to
    // a new object, that one is fitted in turn.
    if (!character || character == fitted_.Get()) return;
    Fit(*character);
}

void LocalPlayerViews::Fit(GameObject& character) {
    // Recorded before anything else, so a character without a WeaponManager is not tried again by
    // Update on the next frame.
    fitted_ = Ref(&character);
    auto* manager = character.GetComponentInChildren<WeaponManager>(true);
    if (weaponViews) {
        auto& crosshair = Ensure<WeaponCrosshair>(character);
        crosshair.width = 1.6f;  // thin bars vanish on a phone's dense screen
        if (manager) {
            // The display must share the manager's object, because AmmoDisplay::Update finds the
            // manager with GetComponent on its own object.
            Ensure<AmmoDisplay>(manager->gameObject());
            for (const auto& slot : manager->allWeapons)
                if (WeaponScript* weapon = slot.Get()) FitWeapon(*weapon);
        }
    }
    // The simulated player aims through the camera and plays seeded runs: a bobbing view would
    // only add noise to what it sees, so it plays with a steady one.
    if (!viewMotion || Autoplay::Find(GetWorld())) return;
    if (manager) Ensure<WalkSway>(manager->gameObject());
    FitViewMotion(character);
}

void LocalPlayerViews::FitWeapon(WeaponScript& weapon) {
    GameObject& go = weapon.gameObject();
    // The comparison is strict: with scopedFov 25, a machine gun aiming at 20 counts as scoped and
    // one at exactly 25 does not.
    bool scoped = weapon.GunType == gunType::MACHINE_GUN && weapon.Aim.toFov < scopedFov;
    // Both kinds are checked so that a weapon carrying one does not get the other beside it.
    if (go.GetComponent<WeaponAnimation>() || go.GetComponent<SniperAnimation>()) {
        // The template chose its clips.
    } else if (scoped) {
        go.AddComponent<SniperAnimation>();
    } else {
        go.AddComponent<WeaponAnimation>();
    }
    // Decided apart from the clips, so a scoped weapon that brought its own animation still gets a
    // scope. The list takes children with a MeshRenderer of their own; the loop does not descend
    // into grandchildren.
    if (scoped && !go.GetComponent<SniperScope>()) {
        auto& scope = go.AddComponent<SniperScope>();
        for (Transform* child : go.transform().children())
            if (child->gameObject().GetComponent<MeshRenderer>())
                scope.objectsToDeactivate.push_back(Ref(&child->gameObject()));
    }
    // AmmoDeactivator looks for its WeaponScript on its own object in Awake, so it has to sit on
    // the weapon and not on the grenade it switches.
    if (weapon.GunType == gunType::GRENADE_LAUNCHER && !go.GetComponent<AmmoDeactivator>()) {
        GameObject& grenade = GrenadeModel(GetWorld(), weapon);
        go.AddComponent<AmmoDeactivator>().objectsToDeactivate.push_back(Ref(&grenade));
    }
}

void LocalPlayerViews::FitViewMotion(GameObject& character) {
    World& world = GetWorld();
    if (Camera* camera = character.GetComponentInChildren<Camera>(true)) {
        GameObject& eye = camera->gameObject();
        Ensure<CameraBob>(eye);
        // This check guards the lamp as well: without it, each further Fit would hang another
        // light under the eye. The lamp is a child of the camera object, so the beam follows the
        // view.
        if (!eye.GetComponent<Flashlight>()) {
            GameObject& lamp = world.CreateGameObject("Flashlight", &eye.transform());
            auto& light = lamp.AddComponent<Light>();
            light.type = LightType::Spot;
            light.range = 25;
            light.spotAngle = 40;
            light.intensity = 1.5f;
            auto& flashlight = eye.AddComponent<Flashlight>();
            flashlight.flashLight = Ref(&light);
            flashlight.OnOffAudio = world.resources().LoadAudioClip("Sounds/Flashlight", false);
            Ensure<AudioSource>(eye).playOnAwake = false;
        }
    }
    if (FPScontroller* motor = character.GetComponent<FPScontroller>();
        motor && !character.GetComponent<FPSSoundController>()) {
        auto& steps = character.AddComponent<FPSSoundController>();
        // A clip that fails to load is left out, so walkSounds can end up with fewer than three
        // entries or none.
        for (const char* clip : {"Sounds/Footstep1", "Sounds/Footstep2", "Sounds/Footstep3"})
            if (AudioClip c = world.resources().LoadAudioClip(clip, false)) steps.walkSounds.push_back(c);
        Ensure<AudioSource>(character).playOnAwake = false;
    }
    // Slow motion would only slow this client: it stays out of rooms other people play in.
    if (Network::Of(world).offlineMode()) Ensure<SlowMotionEffect>(character);
}

}  // namespace vx::game
