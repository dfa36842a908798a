// SdlAudio: the SDL audio device that plays an AudioMixer, and WAV decoding for it.
#pragma once

#include <memory>
#include <string>

#include "AudioMixer.h"

namespace vx {

class SdlAudio {
public:
    // Null with the reason when no audio device opens; the game then runs silent.
    static std::unique_ptr<SdlAudio> Open(std::string& error);
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    std::shared_ptr<AudioMixer> mixer() const { return mixer_; }
    // A WAV file as PCM at `rate`; null when it cannot be read.
    static std::shared_ptr<const PcmClip> DecodeWav(const std::string& file, int rate);

private:
    SdlAudio() = default;
    static void Callback(void* self, unsigned char* stream, int bytes);

    unsigned device_ = 0;
    std::shared_ptr<AudioMixer> mixer_;
};

}  // namespace vx
