// ParticleSystem: an emitter kept as state: playing, time, and how many particles it has emitted.
#pragma once

#include <cstdint>

#include "platform/engine/Component.h"

namespace vx {

class ParticleSystem : public Component {
public:
    float duration = 5;  // seconds of one emission cycle
    bool loop = true;
    bool playOnAwake = true;
    float emissionRate = 10;  // particles per second
    float startLifetime = 1;  // seconds a particle lives
    int maxParticles = 1000;

    void OnEnable() override;
    void OnDisable() override;

    void Play();
    // Stops emitting; particles already out live their lifetime.
    void Stop();
    // Removes every live particle.
    void Clear();
    // Emits `count` particles at once, playing or not.
    void Emit(int count);

    bool isPlaying() const { return playing_; }
    float time() const { return time_; }
    int particleCount() const { return int(alive_); }
    int64_t emittedCount() const { return emitted_; }

    // The media subsystem moves the emitter on by `dt` seconds each frame.
    void Advance(float dt);

private:
    bool playing_ = false;
    float time_ = 0;
    double carry_ = 0;  // fractional particles owed to the next frame
    double alive_ = 0;  // live particles, approximated as a level that decays by lifetime
    int64_t emitted_ = 0;
};

}  // namespace vx
