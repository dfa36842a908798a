// DestroyMobileControl: destruction of the configured object before the first frame.
#include "DestroyMobileControl.h"

#include "platform/engine/World.h"

namespace vx::game {

void DestroyMobileControl::Start() {
    if (GameObject* target = onMobileToDestroy.Get()) GetWorld().Destroy(*target);
}

}  // namespace vx::game
