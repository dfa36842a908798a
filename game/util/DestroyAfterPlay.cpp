// DestroyAfterPlay: one timed sequence per sound object.
#include "DestroyAfterPlay.h"

#include "platform/engine/World.h"
#include "platform/media/AudioSource.h"

namespace vx::game {

void DestroyAfterPlay::Start() {
    source = Ref<AudioSource>(GetComponent<AudioSource>());
    // Without a source or clip there is nothing to wait for: the object goes after the margin.
    float length = source && source->clip ? source->clip->length : 0.0f;
    StartSequence(DestroyLater(length + kMargin));
}

Sequence DestroyAfterPlay::DestroyLater(float seconds) {
    co_await Wait(seconds);
    GetWorld().Destroy(gameObject());
}

}  // namespace vx::game
