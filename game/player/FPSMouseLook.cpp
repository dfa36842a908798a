// FPSMouseLook: yaw on the body, clamped pitch on the camera, sensitivity from the match.
#include "FPSMouseLook.h"

#include <algorithm>

#include "MatchPause.h"
#include "RemoteCopy.h"
#include "WeaponAimQuery.h"
#include "game/profile/MatchSensitivity.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace vx::game {

namespace {
// Depth first: the object's own components are tried before its children's, and the first match
// ends the search.
Component* FindAimQuery(Transform& t) {
    for (auto& c : t.gameObject().components())
        if (dynamic_cast<WeaponAimQuery*>(c.get())) return c.get();
    for (Transform* child : t.children())
        if (Component* found = FindAimQuery(*child)) return found;
    return nullptr;
}
}  // namespace

void FPSMouseLook::Awake() {
    weapManager = FindAimQuery(transform().root());
    view = GetComponentInParent<NetworkView>();
}

void FPSMouseLook::Update() {
    World& world = GetWorld();
    // Returning here also leaves rotationY and the sensitivities as they were, so the view resumes
    // where it stopped.
    if (IsRemoteCopy(view) || world.Statics<MatchPause>().isPaused ||
        world.time().timeScale < 0.01f)
        return;
    if (!weapManager) weapManager = FindAimQuery(transform().root());  // weapons come later
    const Input& in = world.input();
    float mouseX = in.GetAxis("Mouse X"), mouseY = in.GetAxis("Mouse Y");
    switch (axes) {
        case RotationAxes::MouseX:
            transform().Rotate(Vector3(0, mouseX * sensitivityX, 0));
            break;
        case RotationAxes::MouseY:
            rotationY += mouseY * sensitivityY;
            // The pitch is rebuilt from rotationY on each update, while the yaw is read back from
            // the transform and kept.
            Pitch(transform().localEulerAngles().y);
            break;
        case RotationAxes::MouseXAndY:
            rotationY += mouseY * sensitivityY;
            Pitch(transform().localEulerAngles().y + mouseX * sensitivityX);
            break;
    }
    // Set after the turn, so aiming slows the mouse from the next update on, and the first update
    // uses the fields' initial values.
    currentSensitivity = sensitivityX = sensitivityY = NextSensitivity();
}

// Clamping the stored angle, not just the one shown, also takes in what Recoil added. The sign
// flips because positive rotationY looks up while positive pitch turns down.
void FPSMouseLook::Pitch(float yaw) {
    rotationY = std::clamp(rotationY, minimumY, maximumY);
    transform().SetLocalEulerAngles(Vector3(-rotationY, yaw, 0));
}

float FPSMouseLook::NextSensitivity() const {
    float sens = GetWorld().Statics<MatchSensitivity>().sens;
    auto* aim = dynamic_cast<const WeaponAimQuery*>(weapManager.Get());
    return aim && aim->IsSelectedWeaponAimed() ? sens * 0.25f : sens;
}

}  // namespace vx::game
