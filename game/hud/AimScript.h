// AimScript: a separate gun camera that zooms while the aim button is held and trails the look.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace vx {
class AudioSource;
class Camera;
}

namespace vx::game {

class AimScript : public Component {
public:
    Ref<Camera> gunCamera;
    Vector3 defaultPosition{0}, zoomPosition{0};
    float aimSpeed = 6.5f, moveSpeed = 15, fovSpeed = 15;
    float zoomFov = 30, defaultFov = 60;
    Ref<AudioSource> aimSound;

    // Run-time.
    float mouseX = 0, mouseY = 0;
    Quaternion rotationSpeed = math::Identity();
    bool soundHasPlayed = false;

    void Start() override;
    void Update() override;
};

}  // namespace vx::game
