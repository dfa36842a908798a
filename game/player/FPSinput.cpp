// FPSinput: stick shaping, the automatic-run timer and the keys.
#include "FPSinput.h"

#include <algorithm>

#include "FPScontroller.h"
#include "GameResources.h"
#include "RemoteCopy.h"
#include "platform/engine/World.h"

namespace vx::game {

void FPSinput::Awake() {
    motor = GetComponent<FPScontroller>();
    view = GetComponentInParent<NetworkView>();
    actualTimer = runTimer;
}

void FPSinput::LateUpdate() {
    FPScontroller* m = motor.Get();
    if (!m || IsRemoteCopy(view)) return;
    World& world = GetWorld();
    const Input& in = world.input();
    float vertical = in.GetAxis("Vertical");
    if (vertical != 0)
        actualTimer -= world.time().deltaTime();
    else
        actualTimer = runTimer;

    // Squared deflection: half the stick is a quarter of the speed; diagonals are no faster.
    Vector3 move(in.GetAxis("Horizontal"), 0, vertical);
    float length = glm::length(move);
    if (length > 0) {
        float k = std::min(1.0f, length);
        move = move / length * (k * k);
    }
    m->inputMoveDirection = transform().rotation() * move;
    m->inputJump = in.GetKeyDown(KeyCode::Space);
    m->inputJumpHeld = in.GetKey(KeyCode::Space);
    bool manual = in.GetKey(KeyCode::LeftShift) && !in.GetKey(KeyCode::Mouse0);
    m->inputRun = manual || (GameResources::Autorun(world) && actualTimer <= 0);
    m->inputCrouch = in.GetKeyDown(KeyCode::C);
    m->inputProne = in.GetKeyDown(KeyCode::LeftControl);
}

}  // namespace vx::game
