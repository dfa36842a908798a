// MediaBridge: swapping the media service's output.
#include "MediaBridge.h"

#include "AudioMixer.h"
#include "platform/engine/World.h"
#include "platform/media/MediaSystem.h"

namespace vx {

// Both functions replace the MediaSystem's current output: attaching moves the caller's mixer
// reference into a new MixerOutput, detaching installs a SilentAudioOutput.
void AttachAudio(World& world, std::shared_ptr<AudioMixer> mixer) {
    if (auto* media = world.GetSubsystem<MediaSystem>())
        media->SetOutput(std::make_unique<MixerOutput>(std::move(mixer)));
    else
        world.log().Warning("no media service in this World; sound is off");
}

void DetachAudio(World& world) {
    // With no media service there is nothing to silence, so this returns without logging.
    if (auto* media = world.GetSubsystem<MediaSystem>())
        media->SetOutput(std::make_unique<SilentAudioOutput>());
}

}  // namespace vx
