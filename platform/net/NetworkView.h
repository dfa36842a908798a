// NetworkView: gives a scene object a network identity: its view id, its owner, the components
// whose state it streams, and remote calls by name to the handlers on its object.
#pragma once

#include <string>
#include <vector>

#include <array>
#include <string_view>
#include <utility>

#include "platform/engine/Component.h"
#include "platform/engine/FieldCodec.h"
#include "platform/engine/Ref.h"
#include "platform/net/NetValue.h"
#include "platform/net/NetworkTypes.h"

namespace vx {

class NetworkView : public Component {
public:
    // Configuration (content fields).
    int sceneViewID = 0;  // "viewID": set on views placed in a scene; the room owns them
    ViewSynchronization synchronization = ViewSynchronization::OnChange;
    // "observed": component type names on this object, or "Child/Path:TypeName", streamed in
    // this order.
    std::vector<std::string> observedComponents;

    int viewID() const { return viewID_; }
    // Actor number of the owner; 0 for a view the room owns (the master client controls it).
    int ownerId() const { return ownerActor_; }
    NetworkPlayer owner() const;
    bool isMine() const;
    bool isSceneView() const { return ownerActor_ == 0; }
    int group() const { return group_; }
    const NetValueArray& instantiationData() const { return data_; }

    const std::vector<Ref<Component>>& observed() const { return observed_; }
    void AddObserved(Component& component) { observed_.push_back(Ref<Component>(&component)); }

    template <class... A>
    void RPC(const std::string& method, RpcTarget target, const A&... args) {
        SendRpc(method, target, NetValueArray{ToNetValue(args)...});
    }
    template <class... A>
    void RPC(const std::string& method, const NetworkPlayer& target, const A&... args) {
        SendRpcTo(method, target.ID, NetValueArray{ToNetValue(args)...});
    }
    void SendRpc(const std::string& method, RpcTarget target, NetValueArray args);
    void SendRpcTo(const std::string& method, int actor, NetValueArray args);

    void Awake() override;
    void OnDestroy() override;

    // Set by the network client when it creates or adopts the view.
    void AssignIdentity(int viewID, int ownerActor, int group = 0, NetValueArray data = {});
    // What was last streamed, so unchanged state is not sent again.
    NetValueArray& lastSent() { return lastSent_; }

private:
    void ResolveObserved();

    int viewID_ = 0;
    int ownerActor_ = 0;
    int group_ = 0;
    NetValueArray data_;
    std::vector<Ref<Component>> observed_;
    NetValueArray lastSent_;
    bool resolved_ = false;
};

template <>
struct EnumNames<ViewSynchronization> {
    static constexpr std::array<std::pair<ViewSynchronization, std::string_view>, 3> values{{
        {ViewSynchronization::Off, "Off"},
        {ViewSynchronization::OnChange, "OnChange"},
        {ViewSynchronization::EveryTick, "EveryTick"},
    }};
};

}  // namespace vx
