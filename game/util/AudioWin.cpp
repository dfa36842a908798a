// AudioWin: clip hand-over to the object's source.
#include "AudioWin.h"

#include "platform/engine/World.h"
#include "platform/media/AudioSource.h"

namespace vx::game {

void AudioWin::Start() {
    auto* source = GetComponent<AudioSource>();
    if (!source) {
        GetWorld().log().Warningf("AudioWin on \"{}\" has no audio source", name());
        return;
    }
    source->clip = audioWin;
    source->Play();
}

}  // namespace vx::game
