// SpawnProtection: the wall's fading flash.
#include "SpawnProtection.h"

#include <algorithm>

#include "platform/engine/World.h"
#include "platform/render/MeshRenderer.h"

namespace vx::game {

// Keeps the wall's colour in `current` and copies it to the MeshRenderer, if there is one, at the
// start and each frame. GetHit only sets `current`; the next Update takes off one fade step and
// shows it.
void SpawnProtection::Start() {
    current = ProtectionColor;
    current.a = 0;
    Show();
}

void SpawnProtection::Update() {
    // Alpha falls by 5 a second, so a flash of 1 lasts 0.2 s; a frame of 0.1 s takes off 0.5, and
    // a longer one stops at 0.
    current.a = std::max(0.0f, current.a - 5 * GetWorld().time().frameDeltaTime);
    Show();
}

void SpawnProtection::GetHit() {
    current = ProtectionColor;
}

void SpawnProtection::Show() {
    if (auto* r = GetComponent<MeshRenderer>()) r->color = current;
}

}  // namespace vx::game
