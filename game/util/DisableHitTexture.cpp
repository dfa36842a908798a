// DisableHitTexture: a fresh timer on every enable; deactivation ends the old one.
#include "DisableHitTexture.h"

#include "platform/engine/GameObject.h"

namespace vx::game {

void DisableHitTexture::OnEnable() {
    StartSequence(HideLater());
}

Sequence DisableHitTexture::HideLater() {
    co_await Wait(lifeTime);
    gameObject().SetActive(false);
}

}  // namespace vx::game
