// Session: the event queue and the room view that both kinds of session share.
#include "net/client/Session.h"

namespace vx::net {

// Drains one queue of service messages and ready-made events into client events, changing the room
// view at the moment each message is taken out. PollEvent pops an entry and hands a message to
// Apply, which deals with refusals, the lobby, joining and leaving, and passes the rest to
// ApplyToRoom while a room is held. Changes to the room go through EditRoom or ReplaceRoom, which
// advance revision_. Local writes share the same Write helpers but show at once, ahead of whatever
// is still queued.
bool Session::IsConnected() const {
    return state_ != ClientState::Uninitialized && state_ != ClientState::Connecting &&
           state_ != ClientState::Disconnecting && state_ != ClientState::Disconnected;
}

bool Session::PollEvent(ClientEvent& out) {
    // A message that yields no event does not end the loop, so false means the queue is empty.
    while (!queue_.empty()) {
        Queued q = std::move(queue_.front());
        queue_.pop_front();
        if (auto* e = std::get_if<ClientEvent>(&q)) {
            if (auto* d = std::get_if<DisconnectedEvent>(e)) {
                // Must be read before ReplaceRoom empties room_, or it would report false even for
                // a client that was in a room.
                d->leftRoom = room_.has_value();
                ReplaceRoom(std::nullopt);
                ForgetRoomList();
            }
            out = std::move(*e);
            return true;
        }
        if (auto e = Apply(std::get<Message>(q))) {
            out = std::move(*e);
            return true;
        }
    }
    return false;
}

// InRoom() needs both a room and the Joined state, so it is compared before and after the change.
// A join from Joining moves the revision by 2: once in ReplaceRoom, once here.
void Session::SetState(ClientState state) {
    const bool wasIn = InRoom();
    state_ = state;
    if (InRoom() != wasIn) ++revision_;
}

// Needs a room: callers check room_ first, since dereferencing an empty optional is undefined. The
// revision moves even if the value then written equals the old one.
RoomView& Session::EditRoom() {
    ++revision_;
    return *room_;
}

void Session::ReplaceRoom(std::optional<RoomView> room) {
    if (!room_ && !room) return;
    room_ = std::move(room);
    ++revision_;
}

void Session::ForgetRoomList() {
    if (rooms_.empty()) return;
    rooms_.clear();
    ++roomListRevision_;
}

PlayerInfo* Session::EditPlayer(std::int32_t actor) {
    // Checked before EditRoom() so that an unknown actor leaves the revision alone.
    if (!room_ || !room_->players.contains(actor)) return nullptr;
    return &EditRoom().players.at(actor);
}

void Session::WriteRoomProperty(const std::string& key, Value value) {
    if (room_) SetProperty(EditRoom().properties, key, std::move(value));
}

void Session::WritePlayerProperty(std::int32_t actor, const std::string& key, Value value) {
    if (PlayerInfo* p = EditPlayer(actor)) SetProperty(p->properties, key, std::move(value));
}

void Session::WriteNickname(std::int32_t actor, const std::string& nickname) {
    if (PlayerInfo* p = EditPlayer(actor)) p->nickname = nickname;
}

void Session::ApplyJoined(const RoomJoined& j) {
    RoomView v;
    v.name = j.name;
    v.localActor = j.actor;
    v.master = j.master;
    v.maxPlayers = j.maxPlayers;
    v.open = j.open;
    v.visible = j.visible;
    v.hasPassword = j.hasPassword;
    v.lobbyKeys = j.lobbyKeys;
    v.properties = j.properties;
    for (const auto& p : j.players) v.players[p.actor] = p;
    ReplaceRoom(std::move(v));
    // Kept outside the view, so they survive ReplaceRoom(std::nullopt) when the room is gone.
    lastRoom_ = j.name;
    lastActor_ = j.actor;
    lastToken_ = j.token;
    nextViewId_ = 1;
    nextSceneViewId_ = 1;
    SetState(ClientState::Joined);
}

std::optional<ClientEvent> Session::Apply(Message& m) {
    if (auto* r = std::get_if<Refused>(&m)) {
        // The qualified name is needed: inside this class, plain CreateRoom finds the member
        // function, not the message struct.
        const bool create = r->op == OpCodeOf<vx::net::CreateRoom>();
        const bool join =
            r->op == OpCodeOf<vx::net::JoinRoom>() || r->op == OpCodeOf<vx::net::RejoinRoom>();
        // Only a pending join falls back to Connected; in another state the refusal is reported
        // but the state stays.
        if ((create || join) && state_ == ClientState::Joining) SetState(ClientState::Connected);
        if (create) return CreateRoomFailedEvent{r->code, r->text};
        if (join) return JoinRoomFailedEvent{r->code, r->text};
        return OperationRefusedEvent{r->op, r->code, r->text};
    }
    if (std::holds_alternative<LobbyJoined>(m)) {
        if (state_ == ClientState::JoiningLobby) SetState(ClientState::JoinedLobby);
        return JoinedLobbyEvent{};
    }
    if (auto* l = std::get_if<vx::net::RoomList>(&m)) {
        // A full list replaces the old one; otherwise the entries are changes, matched by room
        // name.
        if (l->full) rooms_.clear();
        for (auto& info : l->rooms) {
            // An updated room is erased and appended, so it moves to the end: A, B with news of A
            // becomes B, A. A removed room is only erased.
            std::erase_if(rooms_, [&](const RoomInfo& r) { return r.name == info.name; });
            if (!info.removed) rooms_.push_back(std::move(info));
        }
        ++roomListRevision_;
        return RoomListEvent{};
    }
    if (auto* j = std::get_if<RoomJoined>(&m)) {
        ApplyJoined(*j);
        return JoinedRoomEvent{j->created, j->rejoined};
    }
    if (std::holds_alternative<RoomLeft>(m)) {
        // With the room emptied first, SetState sees InRoom() false both before and after, so
        // leaving moves the revision once, not twice.
        ReplaceRoom(std::nullopt);
        SetState(ClientState::Connected);
        return LeftRoomEvent{};
    }
    if (!room_) return std::nullopt;  // room events that outlived the room
    return ApplyToRoom(m);
}

std::optional<ClientEvent> Session::ApplyToRoom(Message& m) {
    if (auto* p = std::get_if<PlayerJoined>(&m)) {
        // Overwrites an entry already held for this actor, including its inactive flag.
        EditRoom().players[p->player.actor] = p->player;
        return PlayerEnteredEvent{p->player.actor};
    }
    if (auto* p = std::get_if<PlayerLeft>(&m)) {
        RoomView& room = EditRoom();
        if (p->inactive) {
            room.players[p->actor].inactive = true;
        } else if (auto it = room.players.find(p->actor); it != room.players.end()) {
            // The nickname is copied out before erase, which invalidates the iterator.
            room.departed[p->actor] = it->second.nickname;
            room.players.erase(it);
        }
        return PlayerLeftEvent{p->actor, p->inactive};
    }
    if (auto* p = std::get_if<vx::net::SetRoomProperty>(&m)) {
        WriteRoomProperty(p->property.key, p->property.value);
        return RoomPropertyEvent{p->sender, p->property.key};
    }
    if (auto* p = std::get_if<vx::net::SetPlayerProperty>(&m)) {
        WritePlayerProperty(p->actor, p->property.key, p->property.value);
        return PlayerPropertyEvent{p->actor, p->property.key};
    }
    if (auto* p = std::get_if<vx::net::SetNickname>(&m)) {
        WriteNickname(p->actor, p->nickname);
        return NicknameEvent{p->actor};
    }
    if (auto* p = std::get_if<SetMaster>(&m)) {
        EditRoom().master = p->actor;
        return MasterSwitchedEvent{p->actor};
    }
    if (auto* p = std::get_if<vx::net::SetRoomFlags>(&m)) {
        RoomView& room = EditRoom();
        // Presence is tested, not the value: an absent flag keeps what the room has, while a
        // present false or 0 is written.
        if (p->open) room.open = *p->open;
        if (p->visible) room.visible = *p->visible;
        if (p->maxPlayers) room.maxPlayers = *p->maxPlayers;
        return RoomFlagsEvent{};
    }
    if (auto* p = std::get_if<vx::net::Rpc>(&m)) return std::move(*p);
    if (auto* p = std::get_if<vx::net::Instantiate>(&m)) return std::move(*p);
    if (auto* p = std::get_if<vx::net::Destroy>(&m)) return *p;
    if (auto* p = std::get_if<vx::net::State>(&m)) return std::move(*p);
    return std::nullopt;
}

// Returns 0 when no id is left. With 1000 ids per actor, actor 3 gets 3001 to 3999 and scene
// objects get 1 to 999. The counters only go up until the next join resets them.
std::int32_t Session::AllocateViewId(bool sceneObject) {
    if (!room_) return 0;
    const std::int32_t per = settings_.viewIdsPerActor;
    if (sceneObject) return nextSceneViewId_ < per ? nextSceneViewId_++ : 0;
    if (nextViewId_ >= per) return 0;
    return room_->localActor * per + nextViewId_++;
}

bool Session::RunsHere(RpcTarget target, std::int32_t targetActor) const {
    return target == RpcTarget::All || (target == RpcTarget::MasterClient && IsMasterClient()) ||
           (target == RpcTarget::Actor && targetActor == LocalActor());
}

// Goes to the back of the queue, so it arrives after messages already waiting. As a ClientEvent it
// skips Apply.
void Session::QueueForSelf(Rpc call) {
    call.sender = LocalActor();
    call.serverTime = ServerTime();
    queue_.push_back(ClientEvent(std::move(call)));
}

}  // namespace vx::net
