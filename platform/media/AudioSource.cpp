// AudioSource: play, pause and one-shot bookkeeping against the World's game clock.
#include "AudioSource.h"

#include <algorithm>
#include <cmath>

#include "MediaCounters.h"
#include "platform/engine/World.h"

namespace vx {

// Tracks what a source is playing without touching samples: a position is worked out from the game
// clock, the start time and the pitch whenever it is asked for. Play stamps a start time and a new
// voice id, and CollectVoices reports the main clip and the one-shots that sound now. No flag is
// cleared when a clip runs out; isPlaying compares the played time with the length instead.
double AudioSource::Now() const {
    return GetWorld().time().time;
}

uint64_t AudioSource::NextVoiceId() {
    return ++GetWorld().Statics<MediaCounters>().lastVoiceId;
}

void AudioSource::OnEnable() {
    // Added in code the clip usually comes later: only a configured clip starts here.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
    // Stop leaves one-shots running, so disabling has to drop them itself.
    oneShots_.clear();
}

void AudioSource::Play() {
    if (!clip) {
        GetWorld().log().Warningf("AudioSource on \"{}\" has no clip to play", name());
        playing_ = false;
        return;
    }
    playing_ = true;
    paused_ = false;
    startTime_ = Now();
    // A fresh id marks a restart as a new voice, while pausing and resuming keeps the old one.
    voiceId_ = NextVoiceId();
}

void AudioSource::PlayOneShot(const AudioClip& other, float volumeScale) {
    if (!other) {
        GetWorld().log().Warningf("AudioSource on \"{}\" was given no clip to play once", name());
        return;
    }
    DropFinishedOneShots(Now());  // unheard sources are never mixed, so they forget here too
    oneShots_.push_back({NextVoiceId(), other, volumeScale, Now()});
}

void AudioSource::DropFinishedOneShots(double now) {
    std::erase_if(oneShots_, [&](const OneShot& s) {
        return float((now - s.startTime) * std::max(pitch, 0.0f)) >= s.clip->length;
    });
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
}

void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    pausedAt_ = Now();
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    // Moves the start by the length of the pause: started at 10, paused at 12 and resumed at 15,
    // it becomes 13, so 2 seconds still count as elapsed.
    startTime_ += Now() - pausedAt_;
}

float AudioSource::Played() const {
    double until = paused_ ? pausedAt_ : Now();
    return float((until - startTime_) * std::max(pitch, 0.0f));
}

bool AudioSource::isPlaying() const {
    if (!playing_ || paused_ || !clip) return false;
    return loop || Played() < clip->length;
}

float AudioSource::time() const {
    if (!playing_ || !clip) return 0;
    float played = Played();
    // Guards the fmod below, which gives NaN for a zero length.
    if (clip->length <= 0) return 0;
    return loop ? std::fmod(played, clip->length) : std::min(played, clip->length);
}

void AudioSource::CollectVoices(std::vector<AudioVoice>& out) {
    const double now = Now();
    const Vector3 where = transform().position();
    if (isPlaying())
        out.push_back(
            {voiceId_, clip, volume, pitch, loop, spatialBlend, where, startTime_, time()});
    // Finished one-shots go first, so none is reported past its end.
    DropFinishedOneShots(now);
    for (auto& s : oneShots_)
        out.push_back({s.id, s.clip, volume * s.volumeScale, pitch, false, spatialBlend, where,
                       s.startTime, float((now - s.startTime) * pitch)});
}

}  // namespace vx
