// Network: what arrives from the service, turned into room state changes and callbacks.
#include <type_traits>
#include <utility>
#include <variant>

#include "net/client/ClientSession.h"
#include "platform/net/Network.h"

namespace vx {

namespace {
// Turns the service's refusal code into the cause that callbacks see. With Refusal::None the code
// itself says nothing, so the two flags decide, and `asked` is tested first: a requested close is
// ClosedByClient even when the link was never up. With asked false, wasConnected true gives
// ConnectionLost and false gives ConnectFailed.
DisconnectCause CauseOf(net::Refusal r, bool wasConnected, bool asked) {
    switch (r) {
        case net::Refusal::None:
            if (asked) return DisconnectCause::ClosedByClient;
            return wasConnected ? DisconnectCause::ConnectionLost : DisconnectCause::ConnectFailed;
        case net::Refusal::WrongGameVersion:
            return DisconnectCause::WrongGameVersion;
        case net::Refusal::UnknownRegion:
            return DisconnectCause::UnknownRegion;
        case net::Refusal::ServerFull:
            return DisconnectCause::ServiceFull;
        case net::Refusal::Timeout:
            // A timeout counts as a lost connection whatever the flags say, even if the service
            // never welcomed this client.
            return DisconnectCause::ConnectionLost;
        default:
            return DisconnectCause::ClosedByService;
    }
}

// The numeric code is passed on for handlers that branch on it. The service's own text wins for
// the message; the stock text for the code is used only when that text is empty.
NetworkFailure FailureOf(net::Refusal code, const std::string& text) {
    return NetworkFailure{static_cast<int>(code),
                          text.empty() ? std::string(net::RefusalText(code)) : text};
}
}  // namespace

const char* DisconnectCauseName(DisconnectCause cause) {
    switch (cause) {
        case DisconnectCause::None:
            return "None";
        case DisconnectCause::ClosedByClient:
            return "ClosedByClient";
        case DisconnectCause::ConnectFailed:
            return "ConnectFailed";
        case DisconnectCause::ConnectionLost:
            return "ConnectionLost";
        case DisconnectCause::ClosedByService:
            return "ClosedByService";
        case DisconnectCause::WrongGameVersion:
            return "WrongGameVersion";
        case DisconnectCause::UnknownRegion:
            return "UnknownRegion";
        case DisconnectCause::ServiceFull:
            return "ServiceFull";
    }
    // Reached only by a value outside the cases above, such as an integer cast to the enum. Every
    // result is a string literal, so callers may keep the pointer.
    return "Unknown";
}

void Network::OnInputSampled() {
    // The link is serviced every frame, also while delivery is paused: received messages
    // queue inside the session and the clock keeps running.
    if (session_) session_->Update(world_.time().unscaledTime);
}

void Network::OnDispatchNetwork() {
    // The record is emptied before the callbacks run, so one that re-enters this method cannot
    // report the same old connection twice. This stands ahead of the session check and the queue
    // flag: the old connection's end is reported even without a session or while delivery is
    // paused, and before any event of the new one.
    if (auto r = std::exchange(switchedFrom_, std::nullopt)) {
        if (r->inRoom) Notify(Callback::OnLeftRoom, &Component::OnLeftRoom);
        if (r->wasConnected)
            Notify(Callback::OnDisconnected, &Component::OnDisconnected,
                   DisconnectCause::ClosedByClient);
    }
    if (!session_) return;
    // A callback may pause delivery (a scene about to load): what follows waits its turn.
    while (world_.isMessageQueueRunning && DispatchOne()) {
    }
}

// Takes one event from the session and runs its handler. False means only that the queue was
// empty; an event that raises no callback still returns true, so the loop in OnDispatchNetwork
// goes on to the next.
bool Network::DispatchOne() {
    net::ClientEvent event;
    if (!session_->PollEvent(event)) return false;
    std::visit(
        [&](auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, net::ConnectedEvent>) {
                OnConnected();
            } else if constexpr (std::is_same_v<E, net::DisconnectedEvent>) {
                // The cause is worked out here, as an argument, because OnDisconnected clears
                // welcomed_ and disconnectAsked_, which CauseOf needs.
                OnDisconnected(CauseOf(e.reason, welcomed_, disconnectAsked_), e.text, e.leftRoom);
            } else if constexpr (std::is_same_v<E, net::JoinedLobbyEvent>) {
                Notify(Callback::OnJoinedLobby, &Component::OnJoinedLobby);
            } else if constexpr (std::is_same_v<E, net::RoomListEvent>) {
                OnRoomList();
            } else if constexpr (std::is_same_v<E, net::JoinedRoomEvent>) {
                // The join succeeded, so the fallback is dropped; left in place, it could turn a
                // later, unrelated join failure into a room creation.
                joinOrCreate_.reset();
                OnJoined(e.created);
            } else if constexpr (std::is_same_v<E, net::CreateRoomFailedEvent>) {
                const NetworkFailure f = FailureOf(e.code, e.text);
                world_.log().Warningf("Creating the room failed: {}", f.message);
                Notify(Callback::OnCreateRoomFailed, &Component::OnCreateRoomFailed, f);
            } else if constexpr (std::is_same_v<E, net::JoinRoomFailedEvent>) {
                // The pending request is taken whatever the outcome, so it can fall back to
                // creation once at most.
                auto pending = std::exchange(joinOrCreate_, std::nullopt);
                // Only a missing room leads to creation. If CreateRoom accepts the request, the
                // join failure goes unreported, and the return leaves just this visitor, so
                // DispatchOne still yields true. With any other code, or if CreateRoom returns
                // false, the join failure is reported as usual.
                if (pending && e.code == net::Refusal::RoomNotFound &&
                    session_->CreateRoom(pending->name, ToWireOptions(pending->options)))
                    return;
                const NetworkFailure f = FailureOf(e.code, e.text);
                world_.log().Warningf("Joining the room failed: {}", f.message);
                Notify(Callback::OnJoinRoomFailed, &Component::OnJoinRoomFailed, f);
            } else if constexpr (std::is_same_v<E, net::LeftRoomEvent>) {
                OnLeft();
            } else if constexpr (std::is_same_v<E, net::PlayerEnteredEvent>) {
                OnPlayerEntered(e.actor);
            } else if constexpr (std::is_same_v<E, net::PlayerLeftEvent>) {
                OnPlayerLeft(e.actor, e.inactive);
            } else if constexpr (std::is_same_v<E, net::MasterSwitchedEvent>) {
                OnMasterSwitched(e.actor);
            } else if constexpr (std::is_same_v<E, net::RoomPropertyEvent>) {
                OnRoomProperty(e.key);
            } else if constexpr (std::is_same_v<E, net::PlayerPropertyEvent>) {
                OnPlayerProperty(e.actor, e.key);
            } else if constexpr (std::is_same_v<E, net::NicknameEvent> ||
                                 std::is_same_v<E, net::RoomFlagsEvent>) {
                // The room view already holds the change.
            } else if constexpr (std::is_same_v<E, net::OperationRefusedEvent>) {
                world_.log().Warningf("The service refused {}: {}", net::OpName(e.op),
                                      e.text.empty() ? net::RefusalText(e.code) : e.text);
            } else if constexpr (std::is_same_v<E, net::Rpc>) {
                OnRpc(e);
            } else if constexpr (std::is_same_v<E, net::Instantiate>) {
                OnInstantiate(e);
            } else if constexpr (std::is_same_v<E, net::Destroy>) {
                OnDestroy(e.viewId);
            } else if constexpr (std::is_same_v<E, net::State>) {
                OnState(e);
            }
        },
        event);
    return true;
}

void Network::OnConnected() {
    welcomed_ = true;
    Notify(Callback::OnConnectedToMaster, &Component::OnConnectedToMaster);
}

// Ends a connection, or an attempt at one. The flags and the pending join are reset before any
// callback, so a handler that starts connecting again does not have its new state wiped
// afterwards. A room that was still open is closed first, giving the order OnLeftRoom, then
// OnDisconnected.
void Network::OnDisconnected(DisconnectCause cause, const std::string& text, bool leftRoom) {
    const bool wasConnected = welcomed_;
    welcomed_ = false;
    disconnectAsked_ = false;
    joinOrCreate_.reset();
    if (leftRoom) {
        DestroyAllNetObjects();
        Notify(Callback::OnLeftRoom, &Component::OnLeftRoom);
    }
    if (!text.empty()) world_.log().Warningf("Disconnected: {}", text);
    // Just one of the two is raised: OnDisconnected if the service had welcomed this client,
    // otherwise OnConnectionFailed.
    if (wasConnected)
        Notify(Callback::OnDisconnected, &Component::OnDisconnected, cause);
    else
        Notify(Callback::OnConnectionFailed, &Component::OnConnectionFailed, cause);
}

void Network::OnRoomList() {
    // The session already holds the new list; GetRoomList reads it from there.
    Notify(Callback::OnReceivedRoomListUpdate, &Component::OnReceivedRoomListUpdate);
}

void Network::OnJoined(bool created) {
    // Zero makes the next SerializeViews due at once, instead of waiting out an interval left from
    // an earlier room.
    nextSerialize_ = 0;
    // The creator hears both callbacks, creation first; other players hear only OnJoinedRoom.
    if (created) Notify(Callback::OnCreatedRoom, &Component::OnCreatedRoom);
    Notify(Callback::OnJoinedRoom, &Component::OnJoinedRoom);
}

void Network::OnLeft() {
    // Objects go first, so OnLeftRoom handlers find the table of network objects already empty.
    DestroyAllNetObjects();
    Notify(Callback::OnLeftRoom, &Component::OnLeftRoom);
}

void Network::OnPlayerEntered(int actor) {
    const NetworkPlayer p = PlayerById(actor);
    Notify(Callback::OnPlayerConnected, &Component::OnPlayerConnected, p);
}

void Network::OnPlayerLeft(int actor, bool inactive) {
    NetworkPlayer p = PlayerById(actor);
    // The flag comes from the event and is set on this local copy, overriding what PlayerById
    // reported.
    p.isInactive = inactive;
    Notify(Callback::OnPlayerDisconnected, &Component::OnPlayerDisconnected, p);
}

void Network::OnMasterSwitched(int actor) {
    const NetworkPlayer p = PlayerById(actor);
    Notify(Callback::OnMasterClientSwitched, &Component::OnMasterClientSwitched, p);
}

// The event names just the key, so the value is looked up in the current room. If the key is no
// longer there, or there is no room, the callback still runs, with an empty table.
void Network::OnRoomProperty(const std::string& key) {
    PropertyTable changed;
    const net::RoomView* r = OnlineRoom();
    if (const NetValue* v = r ? net::FindProperty(r->properties, key) : nullptr)
        changed.SetValue(key, *v);
    Notify(Callback::OnRoomPropertiesChanged, &Component::OnRoomPropertiesChanged, changed);
}

void Network::OnPlayerProperty(int actor, const std::string& key) {
    const NetworkPlayer p = PlayerById(actor);
    PropertyTable changed;
    // As with room properties, a key that is not found leaves `changed` empty; the handler also
    // gets the player with the full set of properties.
    if (const NetValue* v = p.customProperties.Find(key)) changed.SetValue(key, *v);
    Notify(Callback::OnPlayerPropertiesChanged, &Component::OnPlayerPropertiesChanged, p, changed);
}

}  // namespace vx
