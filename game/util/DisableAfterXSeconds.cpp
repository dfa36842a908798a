// DisableAfterXSeconds: the shared timer of the self-disabling effects.
#include "DisableAfterXSeconds.h"

#include "platform/engine/GameObject.h"

namespace vx::game {

void DisableAfterXSeconds::Update() {
    if (armed_) return;
    armed_ = true;
    StartSequence(DisableLater());
}

Sequence DisableAfterXSeconds::DisableLater() {
    co_await Wait(lifeTime);
    gameObject().SetActive(false);
}

}  // namespace vx::game
