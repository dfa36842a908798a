// ParticleSystem: emission timing without individual particles.
#include "ParticleSystem.h"

#include <algorithm>
#include <cmath>

namespace vx {

// Keeps the particle count as a decaying level instead of tracking particles. Advance first lets
// the level decay, then, while playing, turns rate and time into whole births for Emit, which
// drops those above maxParticles.
void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    playing_ = false;
    Clear();
}

void ParticleSystem::Play() {
    if (!playing_) {
        time_ = 0;
        carry_ = 0;
    }
    playing_ = true;
}

void ParticleSystem::Stop() {
    playing_ = false;
}

void ParticleSystem::Clear() {
    alive_ = 0;
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    int room = std::max(0, maxParticles - int(alive_));
    int n = std::min(count, room);
    alive_ += n;
    emitted_ += n;
}

void ParticleSystem::Advance(float dt) {
    if (dt <= 0) return;
    // Particles die at the rate they were born a lifetime ago; a steady level is rate * lifetime.
    if (startLifetime > 0)
        alive_ = std::max(0.0, alive_ - alive_ * std::min(1.0, double(dt) / startLifetime));
    else
        alive_ = 0;
    if (!playing_) return;
    float emitFor = dt;
    time_ += dt;
    if (!loop && time_ >= duration) {
        // Only the part of the step before the end emits: with duration 5, reaching 5.1 in a step
        // of 0.3 leaves 0.2.
        emitFor = std::max(0.0f, dt - (time_ - duration));
        time_ = duration;
        playing_ = false;
    } else if (loop && duration > 0) {
        time_ = std::fmod(time_, duration);
    }
    carry_ += double(std::max(emissionRate, 0.0f)) * emitFor;
    // Rate 10 over 0.25 s owes 2.5: 2 are emitted and 0.5 is carried.
    int whole = int(std::floor(carry_));
    carry_ -= whole;
    Emit(whole);
}

}  // namespace vx
