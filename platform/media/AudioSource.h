// AudioSource: plays clips at its object's position; playback is kept as state in game time.
#pragma once

#include <cstdint>
#include <vector>

#include "AudioOutput.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Component.h"

namespace vx {

class AudioSource : public Component {
public:
    AudioClip clip;
    float volume = 1;  // linear gain 0..1
    float pitch = 1;   // playback rate; 1 is the clip's own speed
    bool loop = false;
    bool playOnAwake = true;
    float spatialBlend = 0;  // 0 flat, 1 fully positioned

    void OnEnable() override;
    void OnDisable() override;

    // Plays `clip` from its start; a missing clip is logged and nothing plays.
    void Play();
    // Plays `other` once over whatever else sounds, at volume times `volumeScale`.
    void PlayOneShot(const AudioClip& other, float volumeScale = 1);
    void Stop();
    void Pause();
    void UnPause();

    // False once a non-looping clip has played out (in game time), when paused or stopped.
    bool isPlaying() const;
    bool isPaused() const { return playing_ && paused_; }
    // Seconds into the clip (wrapped for looping clips).
    float time() const;
    size_t oneShotCount() const { return oneShots_.size(); }

    // The voices audible now; also drops one-shots that have played out.
    void CollectVoices(std::vector<AudioVoice>& out);

private:
    struct OneShot {
        uint64_t id;
        AudioClip clip;
        float volumeScale;
        double startTime;
    };
    double Now() const;
    float Played() const;  // unwrapped seconds of the clip played so far
    uint64_t NextVoiceId();
    void DropFinishedOneShots(double now);

    bool playing_ = false;
    bool paused_ = false;
    double startTime_ = 0;  // game time of the clip's sample 0, shifted by pauses
    double pausedAt_ = 0;
    uint64_t voiceId_ = 0;
    std::vector<OneShot> oneShots_;
};

}  // namespace vx
