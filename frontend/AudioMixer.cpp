// AudioMixer: voice cursors keyed by the media layer's voice ids, mixed with linear resampling.
#include "AudioMixer.h"

#include <algorithm>
#include <cmath>

#include <utility>

#include <glm/geometric.hpp>

namespace vx {

// Turns the game's list of audible voices into interleaved stereo samples. Present matches voices
// to playback cursors by id and decodes clips it has not met before, and Mix advances those
// cursors while adding their samples to the output. One mutex guards the cursors and the problem
// list; Decode takes no lock itself and relies on Present holding it. The rate is kept at 1 or
// more because resampling divides by it.
AudioMixer::AudioMixer(int sampleRate, FileDecoder decoder)
    : rate_(std::max(sampleRate, 1)), decoder_(std::move(decoder)) {}

std::shared_ptr<const PcmClip> AudioMixer::Resample(const AudioClipAsset& clip, int rate) {
    auto pcm = std::make_shared<PcmClip>();
    int channels = std::clamp(clip.channels, 1, 2);
    pcm->channels = channels;
    size_t inFrames = clip.samples.size() / static_cast<size_t>(channels);
    // Yields an empty clip instead of null, so Decode does not report it as a problem and Mix
    // skips it for having no length.
    if (inFrames == 0 || clip.frequency <= 0) return pcm;
    double step = static_cast<double>(clip.frequency) / rate;
    // Counts the output positions up to the last input frame: 4 frames going from 24000 to 48000
    // have a step of 0.5 and give floor(3 / 0.5) + 1 = 7.
    auto outFrames = static_cast<size_t>(std::floor((inFrames - 1) / step)) + 1;
    pcm->samples.resize(outFrames * channels);
    for (size_t i = 0; i < outFrames; ++i) {
        double at = i * step;
        auto a = static_cast<size_t>(at);
        size_t b = std::min(a + 1, inFrames - 1);
        auto t = static_cast<float>(at - a);
        for (int c = 0; c < channels; ++c)
            pcm->samples[i * channels + c] =
                clip.samples[a * channels + c] * (1 - t) + clip.samples[b * channels + c] * t;
    }
    return pcm;
}

std::shared_ptr<const PcmClip> AudioMixer::Decode(const AudioClip& clip) {
    if (!clip) return nullptr;
    // The prefix keeps a clip without a file from sharing a cache entry with a file of the same
    // name.
    std::string key = clip->file.empty() ? "generated:" + clip->name : clip->file;
    auto it = decoded_.find(key);
    if (it != decoded_.end()) return it->second;
    std::shared_ptr<const PcmClip> pcm;
    if (!clip->samples.empty())
        pcm = Resample(*clip, rate_);
    else if (!clip->file.empty() && decoder_)
        pcm = decoder_(clip->file, rate_);
    if (!pcm) problems_.push_back(clip->name.empty() ? key : clip->name);
    decoded_.emplace(key, pcm);  // a broken file is tried once, not every frame
    return pcm;
}

void AudioMixer::Present(const AudioMix& mix) {
    std::lock_guard lock(mutex_);
    // Rebuilding the map drops every voice absent from this mix. A known voice keeps its cursor,
    // so its position follows the samples mixed and v.time is read only for new ones.
    std::map<uint64_t, Cursor> next;
    for (const AudioVoice& v : mix.voices) {
        float distance = glm::distance(v.position, mix.listenerPosition);
        // At a distance of 20 this is 0.5; with a spatial blend of 0.5 the voice then plays at
        // 0.75 of its volume.
        float attenuation = 1.0f / (1.0f + 0.05f * distance);
        float spatial = std::clamp(v.spatialBlend, 0.0f, 1.0f);
        float gain =
            std::max(0.0f, v.volume * mix.listenerVolume) * (1 - spatial + spatial * attenuation);
        auto old = cursors_.find(v.id);
        Cursor c;
        if (old != cursors_.end()) {
            c = std::move(old->second);
        } else {
            c.pcm = Decode(v.clip);
            if (!c.pcm) continue;
            c.position = std::max(0.0f, v.time) * rate_;  // a voice met late starts where it is
        }
        c.gain = gain;
        // The lower bound keeps the position moving forward, so a voice that does not loop reaches
        // its end.
        c.pitch = std::clamp(v.pitch, 0.05f, 4.0f);
        c.loop = v.loop;
        next.emplace(v.id, std::move(c));
    }
    cursors_ = std::move(next);
}

void AudioMixer::Mix(float* out, int frames) {
    std::lock_guard lock(mutex_);
    for (auto& [id, c] : cursors_) {
        size_t length = c.pcm ? c.pcm->frames() : 0;
        if (c.done || length == 0) continue;
        const std::vector<float>& s = c.pcm->samples;
        for (int i = 0; i < frames; ++i) {
            if (c.position >= static_cast<double>(length)) {
                if (!c.loop) {
                    c.done = true;  // stays until the game stops presenting it, never restarts
                    break;
                }
                // Keeps the overshoot so that loops stay in time: in a clip of 100 frames,
                // position 101.5 becomes 1.5.
                c.position = std::fmod(c.position, static_cast<double>(length));
            }
            auto f = static_cast<size_t>(c.position);
            float left = s[f * c.pcm->channels];
            float right = c.pcm->channels == 2 ? s[f * 2 + 1] : left;
            // Adds to what `out` already holds, so the caller must pass an initialised buffer of
            // frames * 2 floats.
            out[i * 2] += left * c.gain;
            out[i * 2 + 1] += right * c.gain;
            c.position += c.pitch;
        }
    }
    // Clamping waits until all voices are summed, since doing it per voice would distort the mix.
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

size_t AudioMixer::activeVoices() const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (auto& [id, c] : cursors_) n += c.done ? 0 : 1;
    return n;
}

std::vector<std::string> AudioMixer::TakeProblems() {
    std::lock_guard lock(mutex_);
    // Empties the list, so each problem is handed out once.
    return std::exchange(problems_, {});
}

}  // namespace vx
