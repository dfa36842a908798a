// DestroyOnMobile: destruction before the first frame.
#include "DestroyOnMobile.h"

#include "platform/engine/World.h"

void DestroyOnMobile::Start() {
    GetWorld().Destroy(gameObject());
}
