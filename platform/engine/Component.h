// Component: the base of every behaviour attached to a scene object.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Messages.h"
#include "Object.h"
#include "Ref.h"
#include "Sequence.h"

namespace vx {

class GameObject;
class Transform;
struct ComponentType;

// Types the physics, networking and media layers define; components only name them here.
class Collider;
struct Collision;
struct ControllerColliderHit;
struct NetworkPlayer;
struct NetworkFailure;
struct NetworkMessageInfo;
class NetworkStream;
class PropertyTable;
enum class DisconnectCause : int;

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    // Defined with GameObject: asked for on every hot path, so it is inlined.
    inline Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;
    const ComponentType& Type() const { return *type_; }
    // Null until the component is attached.
    const ComponentType* TypeIfKnown() const { return type_; }

    // Disabling a component ends its timed sequences and stops its callbacks.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool IsDestroying() const { return destroying_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    void SendMessage(std::string_view method, const MessageArg& arg = {},
                     SendMessageOptions options = SendMessageOptions::DontRequireReceiver) const;
    void SendMessageUpwards(
        std::string_view method, const MessageArg& arg = {},
        SendMessageOptions options = SendMessageOptions::DontRequireReceiver) const;
    void BroadcastMessage(
        std::string_view method, const MessageArg& arg = {},
        SendMessageOptions options = SendMessageOptions::DontRequireReceiver) const;

    SequenceHandle StartSequence(Sequence sequence);
    void StopSequence(SequenceHandle handle);
    void StopAllSequences();

    // Callbacks: a component overrides only what it needs; the World calls the frame callbacks
    // only on types that override them.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnCollisionExit(const Collision& collision) {}
    virtual void OnControllerColliderHit(const ControllerColliderHit& hit) {}

    virtual void OnConnectedToMaster() {}
    virtual void OnJoinedLobby() {}
    virtual void OnLeftLobby() {}
    virtual void OnReceivedRoomListUpdate() {}
    virtual void OnCreatedRoom() {}
    virtual void OnJoinedRoom() {}
    virtual void OnLeftRoom() {}
    virtual void OnCreateRoomFailed(const NetworkFailure& failure) {}
    virtual void OnJoinRoomFailed(const NetworkFailure& failure) {}
    virtual void OnConnectionFailed(DisconnectCause cause) {}
    virtual void OnDisconnected(DisconnectCause cause) {}
    virtual void OnPlayerConnected(const NetworkPlayer& player) {}
    virtual void OnPlayerDisconnected(const NetworkPlayer& player) {}
    virtual void OnMasterClientSwitched(const NetworkPlayer& newMaster) {}
    virtual void OnRoomPropertiesChanged(const PropertyTable& changed) {}
    virtual void OnPlayerPropertiesChanged(const NetworkPlayer& player,
                                           const PropertyTable& changed) {}
    virtual void OnNetworkInstantiate(const NetworkMessageInfo& info) {}
    virtual void OnSerializeNetworkView(NetworkStream& stream, const NetworkMessageInfo& info) {}

protected:
    Component() = default;

private:
    friend class World;
    friend class GameObject;
    GameObject* gameObject_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroying_ = false;
    static constexpr uint32_t kUnlisted = UINT32_MAX;
    uint32_t kindSlot_ = kUnlisted;  // the World's list of live components of this exact type
    uint32_t kindIndex_ = 0;         // where in that list
    uint64_t attachOrder_ = 0;       // grows with each attach: the object's component order
};

}  // namespace vx
