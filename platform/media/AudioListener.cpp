// AudioListener: the global volume lives in the World, so it survives scene loads.
#include "AudioListener.h"

#include <algorithm>
#include <cmath>

#include "MediaCounters.h"
#include "platform/engine/World.h"

namespace vx {

void AudioListener::SetVolume(World& world, float volume) {
    world.Statics<MediaCounters>().listenerVolume = std::isnan(volume) ? 0 : std::max(volume, 0.0f);
}

float AudioListener::GetVolume(World& world) {
    return world.Statics<MediaCounters>().listenerVolume;
}

AudioListener* AudioListener::Find(World& world) {
    return world.FindObjectOfType<AudioListener>();
}

}  // namespace vx
