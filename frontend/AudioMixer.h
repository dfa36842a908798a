// AudioMixer: mixes the game's sounding voices into stereo samples for the audio device.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/media/AudioOutput.h"

namespace vx {

// A clip's samples at the mixer's rate, interleaved by channel (1 or 2).
struct PcmClip {
    int channels = 1;
    std::vector<float> samples;
    size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
};

class AudioMixer {
public:
    // Turns a clip whose samples live in a file into PCM at `rate`; null when unreadable.
    using FileDecoder =
        std::function<std::shared_ptr<const PcmClip>(const std::string& file, int rate)>;

    explicit AudioMixer(int sampleRate = 44100, FileDecoder decoder = {});

    // Game thread, once per frame: starts new voices, updates gains, stops vanished ones.
    void Present(const AudioMix& mix);
    // Audio thread: adds `frames` stereo frames into `out` (which the caller cleared).
    void Mix(float* out, int frames);

    int sampleRate() const { return rate_; }
    size_t activeVoices() const;
    // Clips that could not be decoded, named once each (for the log).
    std::vector<std::string> TakeProblems();

private:
    struct Cursor {
        std::shared_ptr<const PcmClip> pcm;
        double position = 0;  // frames into the clip, fractional for pitch
        float gain = 1;
        float pitch = 1;
        bool loop = false;
        bool done = false;
    };
    std::shared_ptr<const PcmClip> Decode(const AudioClip& clip);
    static std::shared_ptr<const PcmClip> Resample(const AudioClipAsset& clip, int rate);

    int rate_;
    FileDecoder decoder_;
    mutable std::mutex mutex_;  // the device's thread mixes while the game presents
    std::map<uint64_t, Cursor> cursors_;
    std::map<std::string, std::shared_ptr<const PcmClip>> decoded_;
    std::vector<std::string> problems_;
};

// Hands the media layer's frames to a shared mixer, which the audio device also holds.
class MixerOutput : public AudioOutput {
public:
    explicit MixerOutput(std::shared_ptr<AudioMixer> mixer) : mixer_(std::move(mixer)) {}
    void Present(const AudioMix& mix) override { mixer_->Present(mix); }

private:
    std::shared_ptr<AudioMixer> mixer_;
};

}  // namespace vx
