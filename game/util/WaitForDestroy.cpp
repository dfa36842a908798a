// WaitForDestroy: the owner's timer decides; other clients receive the destruction.
#include "WaitForDestroy.h"

#include "platform/engine/World.h"
#include "platform/net/Network.h"
#include "platform/net/NetworkView.h"

namespace vx::game {

// Removes its object after lifeTime seconds, either locally or through the room. Awake must run
// before Start, because it sets the escape flag on which Start chooses.
void WaitForDestroy::Awake() {
    Network* net = Network::Find(GetWorld());
    if (!net || !net->inRoom()) escape = true;
}

void WaitForDestroy::Start() {
    if (escape || !GetComponent<NetworkView>()) {
        GetWorld().Destroy(gameObject(), lifeTime);
        return;
    }
    StartSequence(DestroyForAll());
}

Sequence WaitForDestroy::DestroyForAll() {
    co_await Wait(lifeTime);
    // Looked up after the wait, since either may have gone by then.
    auto* view = GetComponent<NetworkView>();
    Network* net = Network::Find(GetWorld());
    if (view && net && view->isMine()) net->Destroy(gameObject());
}

}  // namespace vx::game
