// activeGameObject: one delayed activation.
#include "activeGameObject.h"

#include "platform/engine/GameObject.h"

namespace vx::game {

// Switches on the target object once, after a delay run as a sequence.
void activeGameObject::Start() {
    StartSequence(ActivateLater());
}

Sequence activeGameObject::ActivateLater() {
    co_await Wait(time);
    // The target may be gone after the wait.
    if (GameObject* target = timerobject.Get()) target->SetActive(true);
}

}  // namespace vx::game
