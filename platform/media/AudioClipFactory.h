// AudioClipFactory: sound clips made in code (tones, noise, silence) for tests and placeholders.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Assets.h"

namespace vx {

class AudioClipFactory {
public:
    static constexpr int kFrequency = 22050;  // samples per second of generated clips

    // A sine tone of `hz`; a non-positive length gives an empty clip of length 0.
    static AudioClip Tone(std::string name, float lengthSeconds, float hz = 440, float gain = 0.5f);
    // White noise from a fixed seed, so the same call always makes the same samples.
    static AudioClip Noise(std::string name, float lengthSeconds, uint32_t seed = 1,
                           float gain = 0.5f);
    static AudioClip Silence(std::string name, float lengthSeconds);

private:
    static std::shared_ptr<AudioClipAsset> Blank(std::string name, float lengthSeconds);
};

}  // namespace vx
