// DestroyOnMobile: destruction before the first frame.
#include "DestroyOnMobile.h"

#include "platform/engine/World.h"

namespace vx::game {

void DestroyOnMobile::Start() {
    GetWorld().Destroy(gameObject());
}

}  // namespace vx::game
