// AudioClipFactory: sample generation for code-made clips.
#include "AudioClipFactory.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vx {

// Builds mono clips by allocating a zeroed buffer in Blank and, for tones and noise, filling it
// sample by sample. Silence is the blank buffer as it stands.
std::shared_ptr<AudioClipAsset> AudioClipFactory::Blank(std::string name, float lengthSeconds) {
    auto clip = std::make_shared<AudioClipAsset>();
    clip->name = std::move(name);
    clip->frequency = kFrequency;
    clip->channels = 1;
    // NaN and negative lengths both become an empty clip.
    float length = lengthSeconds > 0 ? lengthSeconds : 0;
    clip->samples.assign(static_cast<size_t>(std::lround(length * kFrequency)), 0.0f);
    // The length comes from the rounded sample count, so it matches the buffer and can differ
    // slightly from the request; 0.5 seconds gives 11025 samples.
    clip->length = float(clip->samples.size()) / kFrequency;
    return clip;
}

AudioClip AudioClipFactory::Tone(std::string name, float lengthSeconds, float hz, float gain) {
    auto clip = Blank(std::move(name), lengthSeconds);
    // Phase advance per sample in radians, about 0.125 for 440 Hz; double keeps the phase accurate
    // in long clips.
    const double step = 2 * std::numbers::pi * hz / kFrequency;
    for (size_t i = 0; i < clip->samples.size(); ++i)
        clip->samples[i] = gain * float(std::sin(step * double(i)));
    return clip;
}

AudioClip AudioClipFactory::Noise(std::string name, float lengthSeconds, uint32_t seed,
                                  float gain) {
    auto clip = Blank(std::move(name), lengthSeconds);
    // Seeds 0 and 1 therefore give the same noise.
    uint32_t state = seed ? seed : 1;  // xorshift never leaves 0
    for (float& s : clip->samples) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Scales the 32-bit state to 0..1, then to -1..1, before the gain.
        s = gain * (float(state) / float(UINT32_MAX) * 2 - 1);
    }
    return clip;
}

AudioClip AudioClipFactory::Silence(std::string name, float lengthSeconds) {
    return Blank(std::move(name), lengthSeconds);
}

}  // namespace vx
