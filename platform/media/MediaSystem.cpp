// MediaSystem: per-frame advance of media components and the audio hand-off.
#include "MediaSystem.h"

#include "Animation.h"
#include "AudioListener.h"
#include "AudioSource.h"
#include "Light.h"
#include "ParticleSystem.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"

namespace vx {

MediaSystem::MediaSystem(World& world)
    : world_(world), output_(std::make_unique<SilentAudioOutput>()) {}

void MediaSystem::OnUpdate(float dt) {
    // Each player and emitter advances only its own state, so the order is free.
    for (auto* a : world_.FindObjectsOfTypeUnordered<Animation>()) a->Advance(dt);
    for (auto* p : world_.FindObjectsOfTypeUnordered<ParticleSystem>()) p->Advance(dt);
}

void MediaSystem::OnFrameEnd() {
    // Headless, nobody hears the mix: gathering it would visit every sounding source for nothing.
    if (output_->Listens()) output_->Present(CurrentMix());
}

void MediaSystem::SetOutput(std::unique_ptr<AudioOutput> output) {
    output_ = output ? std::move(output) : std::make_unique<SilentAudioOutput>();
}

AudioMix MediaSystem::CurrentMix() {
    AudioMix mix;
    mix.time = world_.time().time;
    mix.listenerVolume = AudioListener::GetVolume(world_);
    if (AudioListener* l = AudioListener::Find(world_))
        mix.listenerPosition = l->transform().position();
    // Most sources are silent at any moment; only the sounding ones are put in scene order.
    for (auto* s : world_.FindObjectsOfType<AudioSource>(false, [](const AudioSource& a) {
             return a.isPlaying() || a.oneShotCount() > 0;
         }))
        s->CollectVoices(mix.voices);
    return mix;
}

MediaSystem& InstallMedia(World& world) {
    if (auto* m = world.GetSubsystem<MediaSystem>()) return *m;
    return world.AddSubsystem<MediaSystem>(world);
}

void RegisterMediaComponents(ComponentRegistry& registry) {
    if (registry.Find("Animation")) return;  // a second call must not rebind the fields
    registry.Register<Animation>("Animation")
        .Field("clip", &Animation::clip)
        .Field("playAutomatically", &Animation::playAutomatically)
        .Field("clips", &Animation::clips);
    registry.Register<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("spatialBlend", &AudioSource::spatialBlend);
    registry.Register<AudioListener>("AudioListener");
    registry.Register<ParticleSystem>("ParticleSystem")
        .Field("duration", &ParticleSystem::duration)
        .Field("loop", &ParticleSystem::loop)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("emissionRate", &ParticleSystem::emissionRate)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("maxParticles", &ParticleSystem::maxParticles);
    registry.Register<Light>("Light")
        .Field("lightType", &Light::type)  // "type" names the component itself
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range)
        .Field("spotAngle", &Light::spotAngle)
        .Field("shadows", &Light::shadows);
}

}  // namespace vx
