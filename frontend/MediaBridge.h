// MediaBridge: connects the media layer's sound output to the frontend's mixer.
#pragma once

#include <memory>

namespace vx {

class World;
class AudioMixer;

// Makes the World's media service present its voices to `mixer` from now on.
void AttachAudio(World& world, std::shared_ptr<AudioMixer> mixer);
// Puts the silent output back (before the device closes).
void DetachAudio(World& world);

}  // namespace vx
