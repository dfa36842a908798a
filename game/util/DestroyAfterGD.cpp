// DestroyAfterGD: a delayed destruction handed to the World.
#include "DestroyAfterGD.h"

#include "platform/engine/World.h"

namespace vx::game {

void DestroyAfterGD::Start() {
    GetWorld().Destroy(gameObject(), destroyAfter);
}

}  // namespace vx::game
