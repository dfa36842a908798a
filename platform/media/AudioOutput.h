// AudioOutput: where the frame's sounding voices go; the frontend's mixer implements it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Assets.h"
#include "platform/engine/Math.h"

namespace vx {

// One sound that is audible this frame: a source's clip or one of its one-shots.
struct AudioVoice {
    uint64_t id = 0;  // stable while the voice sounds: a mixer keys its cursors on it
    AudioClip clip;
    float volume = 1;  // source volume times the one-shot scale, before the listener's
    float pitch = 1;
    bool loop = false;
    float spatialBlend = 0;  // 0 flat, 1 fully positioned
    Vector3 position{};      // world position of the source
    double startTime = 0;    // game time at which the clip's sample 0 sounded
    float time = 0;          // seconds into the clip now
};

struct AudioMix {
    double time = 0;           // game time of the frame
    float listenerVolume = 1;  // global gain over every voice
    Vector3 listenerPosition{};
    std::vector<AudioVoice> voices;
};

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Called once at the end of every frame with what is sounding now, while it listens.
    virtual void Present(const AudioMix& mix) = 0;
    // False for an output that discards every mix: the frame's mix is then not gathered.
    virtual bool Listens() const { return true; }
};

// Plays nothing and takes no mix: headless runs and tests.
class SilentAudioOutput : public AudioOutput {
public:
    void Present(const AudioMix&) override {}
    bool Listens() const override { return false; }
};

}  // namespace vx
