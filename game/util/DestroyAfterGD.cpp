// DestroyAfterGD: a delayed destruction handed to the World.
#include "DestroyAfterGD.h"

#include "platform/engine/World.h"

void DestroyAfterGD::Start() {
    GetWorld().Destroy(gameObject(), destroyAfter);
}
