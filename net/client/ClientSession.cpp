// Client session: requests out, service messages queued in, room view kept on drain.
#include "net/client/ClientSession.h"

#include "net/protocol/PacketReader.h"
#include "net/protocol/PacketWriter.h"

namespace vx::net {

ClientSession::ClientSession(Transport& transport, ClientSettings settings)
    : Session(std::move(settings)), transport_(transport) {}

ClientSession::~ClientSession() {
    if (peer_ != kNoPeer) transport_.Disconnect(peer_);
}

bool ClientSession::Connect(const std::string& address, const std::string& gameVersion,
                            std::uint8_t region) {
    if (state_ != ClientState::Uninitialized && state_ != ClientState::Disconnected) return false;
    gameVersion_ = gameVersion;
    region_ = region;
    kickReason_ = Refusal::None;
    kickText_.clear();
    outSeq_[0] = outSeq_[1] = 0;
    haveClock_ = false;
    rttMs_ = 0;
    state_ = ClientState::Connecting;
    peer_ = transport_.Connect(address);
    return true;
}

void ClientSession::Disconnect() {
    if (peer_ == kNoPeer) return;
    if (IsConnected()) Queue(Bye{});
    Flush();
    state_ = ClientState::Disconnecting;
    transport_.Disconnect(peer_);
}

void ClientSession::Post(Channel channel, Message m) {
    outbox_[static_cast<int>(channel)].push_back(std::move(m));
}

void ClientSession::Flush() {
    for (std::size_t ch = 0; ch < kChannelCount; ++ch) {
        auto& box = outbox_[ch];
        std::span<const Message> rest(box);
        while (peer_ != kNoPeer && !rest.empty()) {
            std::size_t used = 0;
            auto bytes =
                PacketWriter::EncodeUpTo(++outSeq_[ch], rest, settings_.packetTargetBytes, used);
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
    if (IsConnected() && now_ >= nextPing_) {
        Queue(Ping{now_});
        nextPing_ = now_ + settings_.pingInterval;
    }
    if (now_ >= nextSend_) {
        nextSend_ = settings_.sendInterval > 0 ? now_ + settings_.sendInterval : 0;
        Flush();
    }
    transport_.Flush();
}

void ClientSession::OnLost(Refusal reason, const std::string& text) {
    peer_ = kNoPeer;
    state_ = ClientState::Disconnected;
    for (auto& box : outbox_) box.clear();
    queue_.push_back(ClientEvent(DisconnectedEvent{reason, text}));
}

void ClientSession::OnReceived(const std::vector<std::uint8_t>& bytes) {
    ReadResult r = PacketReader::Read(bytes, settings_.limits);
    if (!r.Ok()) return;  // the service never sends these; nothing to act on
    for (auto& m : r.messages) {
        // Connection-level messages act at once; everything else waits its turn.
        if (auto* w = std::get_if<Welcome>(&m)) {
            state_ = ClientState::Connected;
            sendRate_ = w->sendRate;
            clockOffset_ = w->serverTime - now_;
            haveClock_ = true;
            nextPing_ = now_;
            queue_.push_back(ClientEvent(ConnectedEvent{w->region}));
        } else if (auto* p = std::get_if<Pong>(&m)) {
            const double sample = (now_ - p->clientTime) * 1000.0;
            rttMs_ = rttMs_ == 0 ? sample : rttMs_ * 0.875 + sample * 0.125;
            clockOffset_ = p->serverTime + sample / 2000.0 - now_;
            haveClock_ = true;
        } else if (auto* k = std::get_if<Kicked>(&m)) {
            kickReason_ = k->code;
            kickText_ = k->text;
        } else {
            queue_.push_back(std::move(m));
        }
    }
}

bool ClientSession::JoinLobby() {
    if (!Ready() || room_ || state_ == ClientState::Joining) return false;
    state_ = ClientState::JoiningLobby;
    Queue(vx::net::JoinLobby{});
    return true;
}

bool ClientSession::LeaveLobby() {
    if (!Ready()) return false;
    if (state_ == ClientState::JoinedLobby) state_ = ClientState::Connected;
    Queue(vx::net::LeaveLobby{});
    return true;
}

bool ClientSession::RequestRoomList() {
    if (!Ready()) return false;
    Queue(GetRoomList{});
    return true;
}

bool ClientSession::CreateRoom(const std::string& name, const RoomOptions& options) {
    if (!Ready() || room_ || state_ == ClientState::Joining) return false;
    state_ = ClientState::Joining;
    Queue(vx::net::CreateRoom{name, options});
    return true;
}

bool ClientSession::JoinRoom(const std::string& name, const std::string& password) {
    if (!Ready() || room_ || state_ == ClientState::Joining) return false;
    state_ = ClientState::Joining;
    Queue(vx::net::JoinRoom{name, password});
    return true;
}

bool ClientSession::RejoinRoom(const std::string& name) {
    if (!Ready() || room_ || state_ == ClientState::Joining || name != lastRoom_) return false;
    state_ = ClientState::Joining;
    Queue(vx::net::RejoinRoom{name, lastActor_, lastToken_});
    return true;
}

bool ClientSession::LeaveRoom(bool becomeInactive) {
    if (!Ready() || !InRoom()) return false;
    state_ = ClientState::Leaving;
    Queue(vx::net::LeaveRoom{becomeInactive});
    return true;
}

bool ClientSession::SetRoomProperty(const std::string& key, Value value) {
    if (!Ready() || !InRoom()) return false;
    SetProperty(room_->properties, key, value);
    Queue(vx::net::SetRoomProperty{0, {key, std::move(value)}});
    return true;
}

bool ClientSession::SetPlayerProperty(const std::string& key, Value value) {
    if (!Ready() || !InRoom()) return false;
    SetProperty(room_->players[room_->localActor].properties, key, value);
    Queue(vx::net::SetPlayerProperty{0, room_->localActor, {key, std::move(value)}});
    return true;
}

bool ClientSession::SetPlayerPropertyOf(std::int32_t actor, const std::string& key, Value value) {
    if (!Ready() || !InRoom()) return false;
    Queue(vx::net::SetPlayerProperty{0, actor, {key, std::move(value)}});
    return true;
}

void ClientSession::SetNickname(const std::string& nickname) {
    settings_.nickname = nickname;
    if (!Ready()) return;
    if (InRoom()) room_->players[room_->localActor].nickname = nickname;
    Queue(vx::net::SetNickname{LocalActor(), nickname});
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
    Queue(vx::net::Instantiate{0, std::move(viewIds), prefab, position, rotation, group,
                               std::move(data), sceneObject, 0});
    return true;
}

bool ClientSession::Destroy(std::int32_t viewId) {
    if (!Ready() || !InRoom()) return false;
    Queue(vx::net::Destroy{0, viewId});
    return true;
}

bool ClientSession::SendState(std::int32_t viewId, ValueArray values) {
    if (!Ready() || !InRoom()) return false;
    Post(Channel::Unreliable, vx::net::State{0, viewId, std::move(values), 0});
    return true;
}

double ClientSession::ServerTime() const {
    return haveClock_ ? now_ + clockOffset_ : 0.0;
}

}  // namespace vx::net
