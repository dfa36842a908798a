// SdlAudio: opening the device, the mixing callback, converting WAV files.
#include "SdlAudio.h"

#include <cstring>

#include <dlfcn.h>

#include <SDL2/SDL.h>

namespace vx {

namespace {

// ALSA's error handler type (alsa/error.h), declared here so no ALSA headers are needed.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* fmt, ...);

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card ALSA prints its own failed configuration steps to stderr (eight lines
// before SDL gives up); the game says it once, in its log. SDL loads ALSA at run time, so the
// library is reached the same way; it stays loaded, so the handler holds when SDL loads it too.
void SilenceAlsa() {
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
    if (!alsa) return;  // no ALSA on this system: nothing to silence
    using SetHandler = int (*)(AlsaErrorHandler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&IgnoreAlsaError);
}

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::Open(std::string& error) {
    SilenceAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudio> a(new SdlAudio());
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudio::Callback;
    want.userdata = a.get();
    a->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (a->device_ == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    a->mixer_ = std::make_shared<AudioMixer>(have.freq, &SdlAudio::DecodeWav);
    SDL_PauseAudioDevice(a->device_, 0);
    return a;
}

SdlAudio::~SdlAudio() {
    if (device_) SDL_CloseAudioDevice(device_);  // waits for the callback to return
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Callback(void* self, unsigned char* stream, int bytes) {
    std::memset(stream, 0, static_cast<size_t>(bytes));
    auto* audio = static_cast<SdlAudio*>(self);
    if (audio->mixer_)
        audio->mixer_->Mix(reinterpret_cast<float*>(stream),
                           bytes / static_cast<int>(sizeof(float) * 2));
}

std::shared_ptr<const PcmClip> SdlAudio::DecodeWav(const std::string& file, int rate) {
    SDL_AudioSpec wav{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.c_str(), &wav, &buffer, &length)) return nullptr;
    int channels = wav.channels >= 2 ? 2 : 1;
    SDL_AudioCVT cvt;
    std::shared_ptr<PcmClip> pcm;
    if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS,
                          static_cast<Uint8>(channels), rate) >= 0) {
        std::vector<Uint8> work(static_cast<size_t>(length) *
                                static_cast<size_t>(std::max(cvt.len_mult, 1)));
        std::memcpy(work.data(), buffer, length);
        cvt.buf = work.data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) == 0) {
            pcm = std::make_shared<PcmClip>();
            pcm->channels = channels;
            pcm->samples.resize(static_cast<size_t>(cvt.len_cvt) / sizeof(float));
            std::memcpy(pcm->samples.data(), work.data(), pcm->samples.size() * sizeof(float));
        }
    }
    SDL_FreeWAV(buffer);
    return pcm;
}

}  // namespace vx
