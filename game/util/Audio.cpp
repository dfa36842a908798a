// Audio: sound objects named "SOUND_" + clip name, removed by DestroyAfterPlay.
#include "Audio.h"

#include <algorithm>

#include "DestroyAfterPlay.h"
#include "platform/engine/World.h"
#include "platform/media/AudioSource.h"

namespace vx::game {

// Plays clips by building a new positioned object with its own AudioSource for each sound. The
// public calls check the clip and settle the volume, then MakeSound builds and starts the source.
// One-shots also get a DestroyAfterPlay that removes them; loops do not, so the caller must keep
// the returned pointer to end them.
Audio* Audio::instance(World& world) {
    return world.Instance<Audio>().Get();
}

void Audio::Awake() {
    GetWorld().Instance<Audio>() = Ref<Audio>(this);
}

float Audio::Clamped(float volume) const {
    // Written as min/max so a ceiling below 0 gives 0 instead of an invalid range.
    return std::max(0.0f, std::min(volume, MaxAudioVolume));
}

// Reads clip->name, so callers must rule out a null clip first.
GameObject& Audio::MakeSound(const AudioClip& clip, float volume, Vector3 position, bool loop) {
    GameObject& go = GetWorld().CreateGameObject("SOUND_" + clip->name);
    go.transform().SetPosition(position);
    auto& source = go.AddComponent<AudioSource>();
    source.clip = clip;
    source.volume = volume;
    source.loop = loop;
    source.Play();
    return go;
}

GameObject* Audio::PlaySound(const AudioClip& clip, float volume, Vector3 position) {
    if (!clip || clip->name.empty()) return nullptr;
    GameObject& go = MakeSound(clip, Clamped(volume), position, false);
    go.AddComponent<DestroyAfterPlay>();
    return &go;
}

// The unnamed flag is not read: passing false also skips the clamp.
GameObject* Audio::PlaySound(const AudioClip& clip, float volume, Vector3 position, bool) {
    if (!clip) return nullptr;
    GameObject& go = MakeSound(clip, volume, position, false);
    go.AddComponent<DestroyAfterPlay>();
    return &go;
}

GameObject* Audio::PlaySoundLoop(const AudioClip& clip, float volume, Vector3 position) {
    if (!clip || clip->name.empty()) return nullptr;
    // The 0.5 cap holds even if MaxAudioVolume is raised: with a ceiling of 1, a volume of 0.9
    // plays at 0.5.
    return &MakeSound(clip, std::min(Clamped(volume), 0.5f), position, true);
}

}  // namespace vx::game
