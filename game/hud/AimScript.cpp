// AimScript: the zoom, its sound once per press and the trailing rotation.
#include "AimScript.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/media/AudioSource.h"
#include "platform/render/Camera.h"

namespace vx::game {

// Blends the object's local position and the gun camera's field of view between a default and a
// zoomed state while mouse button 1 is held, with one sound per hold. Start only locks the cursor;
// Update does the rest, covering a fraction of the remaining distance each frame.
void AimScript::Start() { GetWorld().input().SetCursorLocked(true); }

void AimScript::Update() {
    World& world = GetWorld();
    float dt = world.time().frameDeltaTime;
    Input& input = world.input();
    bool aiming = input.GetMouseButton(1);
    Transform& t = transform();
    Camera* camera = gunCamera.Get();
    // The clamp stops a long frame from overshooting: at moveSpeed 15, a 0.1 s frame gives 1.5,
    // cut to 1, which lands on the target.
    float move = std::clamp(dt * moveSpeed, 0.0f, 1.0f), fov = std::clamp(dt * fovSpeed, 0.0f, 1.0f);
    t.SetLocalPosition(glm::mix(t.localPosition(), aiming ? zoomPosition : defaultPosition, move));
    if (camera) camera->fieldOfView += ((aiming ? zoomFov : defaultFov) - camera->fieldOfView) * fov;
    if (aiming && !soundHasPlayed) {
        if (AudioSource* audio = aimSound.Get()) audio->Play();
        soundHasPlayed = true;
    } else if (!aiming) {
        soundHasPlayed = false;
    }
    mouseX = input.GetAxis("Mouse X");
    mouseY = input.GetAxis("Mouse Y");
    rotationSpeed = math::Euler(-mouseY, mouseX, 0);
    // With the mouse at rest the target is the identity, so the object swings back to neutral.
    t.SetLocalRotation(glm::slerp(t.localRotation(), rotationSpeed,
                                  std::clamp(aimSpeed * dt, 0.0f, 1.0f)));
}

}  // namespace vx::game
