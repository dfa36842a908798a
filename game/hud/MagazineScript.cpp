// MagazineScript: the eject push, the impact sound and the timed removal.
#include "MagazineScript.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/media/AudioSource.h"
#include "platform/physics/Rigidbody.h"

namespace vx::game {

void MagazineScript::Awake() {
    if (auto* body = GetComponent<Rigidbody>()) body->AddRelativeForce({0, ejectForce, 0});
}

void MagazineScript::Start() { StartSequence(Despawn()); }

Sequence MagazineScript::Despawn() {
    // A broken timer still lets the shell go rather than keep it for ever.
    co_await Wait(std::isfinite(despawnTimer) && despawnTimer > 0 ? despawnTimer : 0);
    GetWorld().Destroy(gameObject());
}

void MagazineScript::OnCollisionEnter(const Collision&) {
    if (AudioSource* audio = impactSound.Get()) audio->Play();
}

}  // namespace vx::game
