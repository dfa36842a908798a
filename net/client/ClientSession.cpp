// Client session: requests out, service messages queued in, room view kept on drain.
#include "net/client/ClientSession.h"

#include <algorithm>

#include "net/protocol/LimitCheck.h"
#include "net/protocol/PacketReader.h"
#include "net/protocol/PacketWriter.h"

namespace vx::net {

// Turns the caller's requests into messages for the room service and the service's packets into
// queued events. A request is checked against the service's limits, then waits in the outbox of
// its channel until Flush packs it for the transport. Update drives everything: it sets the clock,
// polls the transport, pings, and flushes when the send interval has passed. Welcome, Pong and
// Kicked act as soon as they are read, while other messages join queue_ behind earlier events.
// Connect must come first, and most requests return false until Welcome has arrived.
ClientSession::ClientSession(Transport& transport, ClientSettings settings)
    : Session(std::move(settings)), transport_(transport) {}

// Drops the connection without a Bye or a last Flush, so messages still in the outboxes are lost.
// The transport is held by reference and must outlive the session.
ClientSession::~ClientSession() {
    if (peer_ != kNoPeer) transport_.Disconnect(peer_);
}

// True means only that the attempt has begun; the outcome arrives later as an event. The Hello
// built here just tests the version and nickname against the limits, and the one really sent is
// built in Update once the transport connects.
bool ClientSession::Connect(const std::string& address, const std::string& gameVersion,
                            std::uint8_t region) {
    if (State() != ClientState::Uninitialized && State() != ClientState::Disconnected) return false;
    if (!Admit(Hello{gameVersion, region, settings_.nickname})) return false;
    gameVersion_ = gameVersion;
    region_ = region;
    // A kick reason kept from the previous connection would otherwise be reported when this one
    // ends.
    kickReason_ = Refusal::None;
    kickText_.clear();
    outSeq_[0] = outSeq_[1] = 0;
    haveClock_ = false;
    rttMs_ = 0;
    SetState(ClientState::Connecting);
    peer_ = transport_.Connect(address);
    return true;
}

// Bye is flushed at once instead of waiting for the send interval, since the transport is closed
// right after. peer_ stays set so that Update still recognises the transport's Disconnected event
// and lets OnLost finish the job.
void ClientSession::Disconnect() {
    if (peer_ == kNoPeer) return;
    if (IsConnected()) Queue(Bye{});
    Flush();
    SetState(ClientState::Disconnecting);
    transport_.Disconnect(peer_);
}

void ClientSession::Post(Channel channel, Message m) {
    outbox_[static_cast<int>(channel)].push_back(std::move(m));
}

// A refused request thus reports twice: false to the caller and a failure event in the queue.
// Callers run this before changing state or the room view, so a refusal leaves both untouched.
bool ClientSession::Admit(const Message& m) {
    lastError_ = OverLimit(m, settings_.serviceLimits);
    if (lastError_.empty()) return true;
    const std::uint8_t op = OpCode(m);
    const Refusal code = Refusal::InvalidArgument;
    // The qualified names mean the message types; inside the class a bare CreateRoom is the
    // method.
    if (std::holds_alternative<vx::net::CreateRoom>(m))
        queue_.push_back(ClientEvent(CreateRoomFailedEvent{code, lastError_}));
    else if (std::holds_alternative<vx::net::JoinRoom>(m) ||
             std::holds_alternative<vx::net::RejoinRoom>(m))
        queue_.push_back(ClientEvent(JoinRoomFailedEvent{code, lastError_}));
    else
        queue_.push_back(ClientEvent(OperationRefusedEvent{op, code, lastError_}));
    return false;
}

// Empties each outbox into as many packets as it needs, each channel with its own sequence
// numbers. Without a peer the messages are dropped, not kept.
void ClientSession::Flush() {
    const auto& limits = settings_.serviceLimits;
    for (std::size_t ch = 0; ch < kChannelCount; ++ch) {
        auto& box = outbox_[ch];
        // The span points into box, so nothing may Post to this channel before the loop ends: a
        // push_back could move the messages.
        std::span<const Message> rest(box);
        while (peer_ != kNoPeer && !rest.empty()) {
            std::size_t used = 0;
            auto head = rest.first(std::min(rest.size(), limits.maxMessagesPerPacket));
            // The number is only tried here and is taken after the final encoding, so encoding
            // twice leaves no gap. The first packet after Connect is number 1. EncodeUpTo has to
            // take at least one message, or the loop would not end.
            auto bytes =
                PacketWriter::EncodeUpTo(outSeq_[ch] + 1, head, settings_.packetTargetBytes, used);
            // A large message after small ones can carry the packet past what the service
            // reads; it then leaves in a packet of its own.
            if (bytes.size() > limits.maxPacketBytes && used > 1)
                bytes =
                    PacketWriter::EncodeUpTo(outSeq_[ch] + 1, head.first(used - 1), SIZE_MAX, used);
            // If five messages were encoded and proved too large, used is now 4 and the fifth
            // opens the next packet.
            ++outSeq_[ch];
            transport_.Send(peer_, static_cast<Channel>(ch), bytes);
            rest = rest.subspan(used);
        }
        box.clear();
    }
}

void ClientSession::Update(double now) {
    now_ = now;
    TransportEvent ev;
    while (transport_.Poll(ev)) {
        // Skips late events of an earlier connection, and whatever follows once OnLost has cleared
        // peer_.
        if (ev.peer != peer_ || peer_ == kNoPeer) continue;
        switch (ev.kind) {
            case TransportEvent::Kind::Connected:
                Queue(Hello{gameVersion_, region_, settings_.nickname});
                break;
            case TransportEvent::Kind::Disconnected:
                OnLost(kickReason_, kickText_);
                break;
            case TransportEvent::Kind::Received:
                OnReceived(ev.data);
                break;
        }
    }
    // Runs after polling, so a Welcome read in this call gets its first ping at once.
    if (IsConnected() && now_ >= nextPing_) {
        Queue(Ping{now_});
        nextPing_ = now_ + settings_.pingInterval;
    }
    if (now_ >= nextSend_) {
        // An interval of 0 keeps nextSend_ at 0, which flushes on every Update.
        nextSend_ = settings_.sendInterval > 0 ? now_ + settings_.sendInterval : 0;
        Flush();
    }
    transport_.Flush();
}

void ClientSession::OnLost(Refusal reason, const std::string& text) {
    peer_ = kNoPeer;
    SetState(ClientState::Disconnected);
    // Unsent messages belong to the lost connection and must not go out on the next one.
    for (auto& box : outbox_) box.clear();
    queue_.push_back(ClientEvent(DisconnectedEvent{reason, text}));
}

void ClientSession::OnReceived(const std::vector<std::uint8_t>& bytes) {
    ReadResult r = PacketReader::Read(bytes, settings_.limits);
    if (!r.Ok()) return;  // the service never sends these; nothing to act on
    for (auto& m : r.messages) {
        // Connection-level messages act at once; everything else waits its turn.
        if (auto* w = std::get_if<Welcome>(&m)) {
            SetState(ClientState::Connected);
            sendRate_ = w->sendRate;
            // A first estimate that ignores travel time; the Pong answers refine it.
            clockOffset_ = w->serverTime - now_;
            haveClock_ = true;
            nextPing_ = now_;
            queue_.push_back(ClientEvent(ConnectedEvent{w->region}));
        } else if (auto* p = std::get_if<Pong>(&m)) {
            // Milliseconds since the ping left. After an earlier average of 40, a sample of 80
            // gives 40 * 0.875 + 80 * 0.125 = 45. An average of 0 counts as no sample yet, so the
            // first one is taken whole.
            const double sample = (now_ - p->clientTime) * 1000.0;
            rttMs_ = rttMs_ == 0 ? sample : rttMs_ * 0.875 + sample * 0.125;
            // Half the round trip, in seconds, is added for the way back: server time 500 with a
            // sample of 80 becomes 500.04, and at local time 10.08 the offset is 489.96.
            clockOffset_ = p->serverTime + sample / 2000.0 - now_;
            haveClock_ = true;
        } else if (auto* k = std::get_if<Kicked>(&m)) {
            // Only remembered here; the event goes out when the transport reports the disconnect.
            kickReason_ = k->code;
            kickText_ = k->text;
        } else {
            queue_.push_back(std::move(m));
        }
    }
}

bool ClientSession::JoinLobby() {
    if (!Ready() || Room() || State() == ClientState::Joining) return false;
    SetState(ClientState::JoiningLobby);
    Queue(vx::net::JoinLobby{});
    return true;
}

// Only JoinedLobby steps back to Connected, so a call made from inside a room does not overwrite
// the room's state. The room list is forgotten without waiting for an answer.
bool ClientSession::LeaveLobby() {
    if (!Ready()) return false;
    if (State() == ClientState::JoinedLobby) SetState(ClientState::Connected);
    ForgetRoomList();
    Queue(vx::net::LeaveLobby{});
    return true;
}

bool ClientSession::RequestRoomList() {
    if (!Ready()) return false;
    Queue(GetRoomList{});
    return true;
}

// Joining is set when the request is queued, which keeps a second create or join out until the
// first is answered.
bool ClientSession::CreateRoom(const std::string& name, const RoomOptions& options) {
    if (!Ready() || Room() || State() == ClientState::Joining) return false;
    vx::net::CreateRoom m{name, options};
    if (!Admit(m)) return false;
    SetState(ClientState::Joining);
    Queue(std::move(m));
    return true;
}

bool ClientSession::JoinRoom(const std::string& name, const std::string& password) {
    if (!Ready() || Room() || State() == ClientState::Joining) return false;
    vx::net::JoinRoom m{name, password};
    if (!Admit(m)) return false;
    SetState(ClientState::Joining);
    Queue(std::move(m));
    return true;
}

// Only the last room can be rejoined, because the saved actor number and token belong to it.
bool ClientSession::RejoinRoom(const std::string& name) {
    if (!Ready() || Room() || State() == ClientState::Joining || name != lastRoom_) return false;
    vx::net::RejoinRoom m{name, lastActor_, lastToken_};
    if (!Admit(m)) return false;
    SetState(ClientState::Joining);
    Queue(std::move(m));
    return true;
}

bool ClientSession::LeaveRoom(bool becomeInactive) {
    if (!Ready() || !InRoom()) return false;
    SetState(ClientState::Leaving);
    Queue(vx::net::LeaveRoom{becomeInactive});
    return true;
}

// The local view shows the new value at once, before the service has seen it. The value is copied
// into the message first because the write then moves it away.
bool ClientSession::SetRoomProperty(const std::string& key, Value value) {
    if (!Ready() || !InRoom()) return false;
    vx::net::SetRoomProperty m{0, {key, value}};
    if (!Admit(m)) return false;
    WriteRoomProperty(key, std::move(value));
    Queue(std::move(m));
    return true;
}

bool ClientSession::SetPlayerProperty(const std::string& key, Value value) {
    if (!Ready() || !InRoom()) return false;
    vx::net::SetPlayerProperty m{0, LocalActor(), {key, value}};
    if (!Admit(m)) return false;
    WritePlayerProperty(LocalActor(), key, std::move(value));
    Queue(std::move(m));
    return true;
}

// Unlike SetPlayerProperty this leaves the local view alone, as the service decides whether the
// write is allowed.
bool ClientSession::SetPlayerPropertyOf(std::int32_t actor, const std::string& key, Value value) {
    if (!Ready() || !InRoom()) return false;
    vx::net::SetPlayerProperty m{0, actor, {key, std::move(value)}};
    if (!Admit(m)) return false;
    Queue(std::move(m));
    return true;
}

bool ClientSession::Request(Message m) {
    if (!Ready() || !InRoom() || !Admit(m)) return false;
    Queue(std::move(m));
    return true;
}

// Nothing is written locally: the sum depends on the value the service holds. Actor 0 in the
// message stands for the room's table.
bool ClientSession::AddToRoomProperty(const std::string& key, std::int32_t delta) {
    return Request(AddToProperty{0, key, delta});
}

bool ClientSession::AddToPlayerProperty(const std::string& key, std::int32_t delta) {
    return AddToPlayerPropertyOf(LocalActor(), key, delta);
}

bool ClientSession::AddToPlayerPropertyOf(std::int32_t actor, const std::string& key,
                                          std::int32_t delta) {
    return Request(AddToProperty{actor, key, delta});
}

bool ClientSession::SetRoomPropertyIfEqual(const std::string& key, Value value, Value expected) {
    return Request(SetPropertyIfEqual{0, {key, std::move(value)}, std::move(expected)});
}

// Works without a connection too: the name is stored and travels in the next Hello.
bool ClientSession::SetNickname(const std::string& nickname) {
    vx::net::SetNickname m{LocalActor(), nickname};
    if (!Admit(m)) return false;
    settings_.nickname = nickname;
    if (!Ready()) return true;
    if (InRoom()) WriteNickname(LocalActor(), nickname);
    Queue(std::move(m));
    return true;
}

bool ClientSession::SetMasterClient(std::int32_t actor) {
    if (!Ready() || !InRoom()) return false;
    Queue(SetMaster{0, actor});
    return true;
}

bool ClientSession::SetRoomFlags(std::optional<bool> open, std::optional<bool> visible,
                                 std::optional<std::uint8_t> maxPlayers) {
    if (!Ready() || !InRoom()) return false;
    Queue(vx::net::SetRoomFlags{open, visible, maxPlayers});
    return true;
}

bool ClientSession::SendRpc(std::int32_t viewId, const std::string& method, ValueArray args,
                            RpcTarget target, bool buffered, std::int32_t targetActor) {
    if (!Ready() || !InRoom()) return false;
    vx::net::Rpc call{0, viewId, method, std::move(args), target, targetActor, buffered, 0};
    if (!Admit(call)) return false;
    // Calls that include this client run here at once; only the server-ordered
    // variant comes back from the service.
    if (RunsHere(target, targetActor)) QueueForSelf(call);
    Queue(std::move(call));
    return true;
}

bool ClientSession::Instantiate(const std::string& prefab, std::vector<std::int32_t> viewIds,
                                Vec3 position, Quat rotation, std::uint8_t group, ValueArray data,
                                bool sceneObject) {
    if (!Ready() || !InRoom()) return false;
    vx::net::Instantiate m{0,     std::move(viewIds), prefab,      position, rotation,
                           group, std::move(data),    sceneObject, 0};
    if (!Admit(m)) return false;
    Queue(std::move(m));
    return true;
}

bool ClientSession::Destroy(std::int32_t viewId) {
    if (!Ready() || !InRoom()) return false;
    Queue(vx::net::Destroy{0, viewId});
    return true;
}

// Uses the unreliable channel, so a lost state is not sent again; it suits values that a later one
// replaces.
bool ClientSession::SendState(std::int32_t viewId, ValueArray values) {
    if (!Ready() || !InRoom()) return false;
    vx::net::State m{0, viewId, std::move(values), 0};
    if (!Admit(m)) return false;
    Post(Channel::Unreliable, std::move(m));
    return true;
}

// Advances only when Update sets now_, and is 0 until the first Welcome. With an offset of 489.96,
// local time 12 reads as 501.96.
double ClientSession::ServerTime() const {
    return haveClock_ ? now_ + clockOffset_ : 0.0;
}

}  // namespace vx::net
