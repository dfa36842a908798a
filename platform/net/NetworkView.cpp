// NetworkView: identity, ownership, observed components and calls.
#include "platform/net/NetworkView.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/net/Network.h"
#include "platform/engine/ComponentPath.h"

namespace vx {

// Ties a component to the Network found for its World; registration, ownership and outgoing calls
// all look it up anew and cope with its absence. Awake gives a scene view its identity and then
// resolves the observed paths, and OnDestroy unregisters it. Owner 0 stands for the room, so the
// master client answers for such views.
NetworkPlayer NetworkView::owner() const {
    Network* net = Network::Find(GetWorld());
    if (!net) return {};
    return ownerActor_ == 0 ? net->masterClient() : net->PlayerById(ownerActor_);
}

bool NetworkView::isMine() const {
    Network* net = Network::Find(GetWorld());
    if (!net) return false;
    // The master client controls the views the room owns.
    if (ownerActor_ == 0) return net->isMasterClient();
    // Outside a room this is false even if the stored actor number equals the local player's.
    return net->inRoom() && ownerActor_ == net->player().ID;
}

void NetworkView::AssignIdentity(int viewID, int ownerActor, int group, NetValueArray data) {
    Network* net = Network::Find(GetWorld());
    // Must run while viewID_ still holds the old number; 0 means no earlier identity.
    if (net && viewID_ != 0) net->UnregisterView(*this);
    viewID_ = viewID;
    ownerActor_ = ownerActor;
    group_ = group;
    data_ = std::move(data);
    if (net) net->RegisterView(*this);
}

void NetworkView::Awake() {
    // An identity assigned before Awake wins. Otherwise a sceneViewID of 12 registers view 12 with
    // owner 0.
    if (viewID_ == 0 && sceneViewID != 0) AssignIdentity(sceneViewID, 0);
    ResolveObserved();
}

void NetworkView::OnDestroy() {
    if (Network* net = Network::Find(GetWorld())) net->UnregisterView(*this);
}

void NetworkView::ResolveObserved() {
    if (resolved_) return;
    // Set before the loop, so a second call cannot append the same components again.
    resolved_ = true;
    for (const std::string& entry : observedComponents) {
        Component* c = ComponentAtPath(gameObject(), entry);
        if (!c) {
            GetWorld().log().Warningf("NetworkView on '{}': observed \"{}\" not found",
                                      gameObject().name(), entry);
            continue;
        }
        AddObserved(*c);
    }
}

void NetworkView::SendRpc(const std::string& method, RpcTarget target, NetValueArray args) {
    if (Network* net = Network::Find(GetWorld()))
        net->SendRpc(*this, method, target, std::move(args));
    else
        GetWorld().log().Warningf("RPC \"{}\": this World has no network client", method);
}

void NetworkView::SendRpcTo(const std::string& method, int actor, NetValueArray args) {
    if (Network* net = Network::Find(GetWorld()))
        net->SendRpcTo(*this, method, actor, std::move(args));
    else
        GetWorld().log().Warningf("RPC \"{}\": this World has no network client", method);
}

}  // namespace vx
