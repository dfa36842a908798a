// Audio: the scene's sound player: short sounds at a point, each on a throw-away object.
#pragma once

#include "platform/engine/Assets.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace vx {
class GameObject;
}

namespace vx::game {

class Audio : public vx::Component {
public:
    vx::AudioClip LoseSound, WinSound, DrawSound, WaveStart, WaveEnd;
    float MaxAudioVolume = 0.5f;  // ceiling of the clamped calls, linear gain

    // The live sound player of a World (`instance`), or null.
    static Audio* instance(vx::World& world);

    void Awake() override;

    // One-shot sound, volume clamped to 0..MaxAudioVolume. Returns the sound object, or null
    // when there was no clip to play.
    vx::GameObject* PlaySound(const vx::AudioClip& clip, float volume, vx::Vector3 position);
    // One-shot sound at `volume` as given: this overload is the unclamped form.
    vx::GameObject* PlaySound(const vx::AudioClip& clip, float volume, vx::Vector3 position,
                              bool ignoreMaxAudio);
    // A looping sound, never above 0.5, left for someone else to remove.
    vx::GameObject* PlaySoundLoop(const vx::AudioClip& clip, float volume, vx::Vector3 position);

private:
    float Clamped(float volume) const;
    vx::GameObject& MakeSound(const vx::AudioClip& clip, float volume, vx::Vector3 position,
                              bool loop);
};

}  // namespace vx::game
