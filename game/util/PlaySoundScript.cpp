// PlaySoundScript: a throw-away one-shot object at the listener's point of view.
#include "PlaySoundScript.h"

#include "DestroyAfterPlay.h"
#include "platform/engine/World.h"
#include "platform/media/AudioSource.h"
#include "platform/render/Camera.h"

namespace vx::game {

void PlaySoundScript::OnStateEnter(Animation&, AnimationState&) {
    World& world = GetWorld();
    if (!soundClip) return;
    // Without a main camera the sound plays where this object is.
    Camera* camera = Camera::main(world);
    Vector3 at = camera ? camera->transform().position() : transform().position();
    GameObject& go = world.CreateGameObject("One shot audio");
    go.transform().SetPosition(at);
    auto& source = go.AddComponent<AudioSource>();
    source.clip = soundClip;
    source.Play();
    go.AddComponent<DestroyAfterPlay>();
}

}  // namespace vx::game
