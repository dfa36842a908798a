// Flashlight: the light follows `turnOn`; each press flips it with a click.
#include "Flashlight.h"

#include "platform/engine/World.h"
#include "platform/media/AudioSource.h"
#include "platform/media/Light.h"

namespace vx::game {

void Flashlight::Start() {
    if (Light* light = flashLight.Get()) light->SetEnabled(turnOn);
}

void Flashlight::Update() {
    if (!GetWorld().input().GetKeyDown(KeyCode::G)) return;
    turnOn = !turnOn;
    if (auto* audio = GetComponent<AudioSource>(); audio && OnOffAudio) audio->PlayOneShot(OnOffAudio);
    if (Light* light = flashLight.Get()) light->SetEnabled(turnOn);
}

}  // namespace vx::game
