// OfflineSession: the answers of a service that holds one room and one player.
#include "net/client/OfflineSession.h"

#include "net/protocol/PropertyUpdate.h"

namespace vx::net {

// Plays the service for a single player: a request is carried out on the spot and its answer goes
// into the queue the caller drains, so results still arrive as events. Connect succeeds without a
// transport and rooms come from Enter, which create and join share. Property and nickname writes
// change the room view first and then queue the message that reports them. As online, true means
// the request was taken, and a refusal may still follow in the queue.
bool OfflineSession::Connect(const std::string&, const std::string&, std::uint8_t region) {
    if (State() != ClientState::Uninitialized && State() != ClientState::Disconnected) return false;
    region_ = region;
    SetState(ClientState::Connected);
    queue_.push_back(ClientEvent(ConnectedEvent{region}));
    return true;
}

void OfflineSession::Disconnect() {
    if (!IsConnected()) return;
    SetState(ClientState::Disconnected);
    queue_.push_back(ClientEvent(DisconnectedEvent{}));
}

// Join passes default options and created as false, so joining any non-empty name opens a fresh
// room with that name.
bool OfflineSession::Enter(const std::string& name, const RoomOptions& options, bool created) {
    if (!IsConnected() || Room() || State() == ClientState::Joining) return false;
    SetState(ClientState::Joining);
    // The state is already Joining and the result is true, as with a service that refuses later;
    // the failure comes through the queue.
    if (name.empty()) {
        if (created)
            Refuse<vx::net::CreateRoom>(Refusal::InvalidRoomName);
        else
            Refuse<vx::net::JoinRoom>(Refusal::RoomNotFound);
        return true;
    }
    RoomJoined j;
    j.name = name;
    // The only player is also the master.
    j.actor = j.master = kActor;
    j.created = created;
    j.maxPlayers = options.maxPlayers;
    j.open = options.open;
    j.visible = options.visible;
    j.hasPassword = !options.password.empty();
    j.lobbyKeys = options.lobbyKeys;
    j.properties = options.properties;
    j.players.push_back(PlayerInfo{kActor, settings_.nickname, false, {}});
    Answer(std::move(j));
    return true;
}

bool OfflineSession::CreateRoom(const std::string& name, const RoomOptions& options) {
    return Enter(name, options, true);
}

bool OfflineSession::JoinRoom(const std::string& name, const std::string&) {
    return Enter(name, {}, false);
}

// The inactive flag is ignored, since RejoinRoom refuses here anyway.
bool OfflineSession::LeaveRoom(bool) {
    if (!InRoom()) return false;
    SetState(ClientState::Leaving);
    Answer(RoomLeft{});
    return true;
}

bool OfflineSession::SetRoomProperty(const std::string& key, Value value) {
    if (!InRoom()) return false;
    // Copies the value into the view, because the answer below takes the original.
    WriteRoomProperty(key, value);
    Answer(vx::net::SetRoomProperty{kActor, {key, std::move(value)}});
    return true;
}

bool OfflineSession::SetPlayerProperty(const std::string& key, Value value) {
    if (!InRoom()) return false;
    WritePlayerProperty(kActor, key, value);
    Answer(vx::net::SetPlayerProperty{kActor, kActor, {key, std::move(value)}});
    return true;
}

// Reads the current value, works out the sum and hands it to write, which updates the view and
// queues the answer. A stored 3 with delta 2 writes 5. If the sum cannot be made, the value stays
// as it was and a Refused is queued, yet the result is true.
template <class Write>
bool OfflineSession::Add(const PropertyTable& table, const std::string& key, std::int32_t delta,
                         Write write) {
    Value sum;
    if (auto why = AddedValue(FindProperty(table, key), delta, sum); why != Refusal::None) {
        Answer(Refused{OpCodeOf<AddToProperty>(), why, RefusalText(why)});
        return true;
    }
    write(key, std::move(sum));
    return true;
}

bool OfflineSession::AddToRoomProperty(const std::string& key, std::int32_t delta) {
    if (!InRoom()) return false;
    return Add(Room()->properties, key, delta,
               [this](const std::string& k, Value v) { SetRoomProperty(k, std::move(v)); });
}

bool OfflineSession::AddToPlayerProperty(const std::string& key, std::int32_t delta) {
    if (!InRoom()) return false;
    return Add(Room()->players.at(kActor).properties, key, delta,
               [this](const std::string& k, Value v) { SetPlayerProperty(k, std::move(v)); });
}

// Compares and writes in one call, so nothing can change the value in between. A mismatch leaves
// the property alone and queues ValueChanged.
bool OfflineSession::SetRoomPropertyIfEqual(const std::string& key, Value value, Value expected) {
    if (!InRoom()) return false;
    if (!HoldsExpected(FindProperty(Room()->properties, key), expected)) {
        Answer(Refused{OpCodeOf<SetPropertyIfEqual>(), Refusal::ValueChanged,
                       RefusalText(Refusal::ValueChanged)});
        return true;
    }
    return SetRoomProperty(key, std::move(value));
}

// Outside a room the name is only stored; Enter puts it into the player list later.
bool OfflineSession::SetNickname(const std::string& nickname) {
    settings_.nickname = nickname;
    if (!InRoom()) return true;
    WriteNickname(kActor, nickname);
    Answer(vx::net::SetNickname{kActor, nickname});
    return true;
}

// Naming oneself is answered like a real switch, while any other actor number is unknown here.
bool OfflineSession::SetMasterClient(std::int32_t actor) {
    if (!InRoom()) return false;
    if (actor == kActor)
        Answer(SetMaster{kActor, kActor});
    else
        Refuse<SetMaster>(Refusal::UnknownActor);
    return true;
}

bool OfflineSession::SetRoomFlags(std::optional<bool> open, std::optional<bool> visible,
                                  std::optional<std::uint8_t> maxPlayers) {
    if (!InRoom()) return false;
    Answer(vx::net::SetRoomFlags{open, visible, maxPlayers});
    return true;
}

// The call is queued rather than run inside this function, so the caller meets it when draining.
// One meant for others only is dropped, still with true.
bool OfflineSession::SendRpc(std::int32_t viewId, const std::string& method, ValueArray args,
                             RpcTarget target, bool buffered, std::int32_t targetActor) {
    if (!InRoom()) return false;
    if (target == RpcTarget::Actor && targetActor != kActor) {
        Refuse<Rpc>(Refusal::UnknownActor);
        return true;
    }
    // Alone in the room: the service would send every call but one to "Others" back here.
    if (RunsHere(target, targetActor) || target == RpcTarget::AllViaServer)
        QueueForSelf(Rpc{0, viewId, method, std::move(args), target, targetActor, buffered, 0});
    return true;
}

}  // namespace vx::net
