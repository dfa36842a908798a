// A protocol-level client of the room service: no engine types, no threads.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "net/client/ClientEvent.h"
#include "net/client/ClientState.h"
#include "net/protocol/Messages.h"
#include "net/protocol/WireLimits.h"
#include "net/transport/Transport.h"

namespace vx::net {

struct ClientSettings {
    std::string nickname;
    double pingInterval = 1.0;            // seconds between clock and round-trip probes
    std::int32_t viewIdsPerActor = 1000;  // as the service hands them out
    std::size_t packetTargetBytes = 1100;
    // Seconds between two sends: messages wait and leave packed together, as a
    // game sending at a fixed rate does. 0 sends on every Update.
    double sendInterval = 0;
    WireLimits limits = ClientWireLimits();
    // What the service accepts from a client: checked before anything is sent, because a
    // refused packet would leave the service and this session counting packets differently.
    WireLimits serviceLimits;
};

// The room as this client knows it, updated as its events are drained.
struct RoomView {
    std::string name;
    std::int32_t localActor = 0;
    std::int32_t master = 0;
    std::uint8_t maxPlayers = 0;
    bool open = true;
    bool visible = true;
    bool hasPassword = false;
    std::vector<std::string> lobbyKeys;
    PropertyTable properties;
    std::map<std::int32_t, PlayerInfo> players;
};

// Step with Update(now); read what happened with PollEvent. Incoming messages
// wait in one queue until drained, and the room view changes only as they are
// drained, so a caller that stops draining for a while loses nothing and sees
// everything in order afterwards.
class ClientSession {
public:
    ClientSession(Transport& transport, ClientSettings settings = {});
    ~ClientSession();

    // Connection
    bool Connect(const std::string& address, const std::string& gameVersion, std::uint8_t region);
    void Disconnect();
    void Update(double now);
    bool PollEvent(ClientEvent& out);
    std::size_t PendingEvents() const { return queue_.size(); }
    ClientState State() const { return state_; }
    const char* StateName() const { return ClientStateName(state_); }
    bool IsConnected() const;
    std::uint8_t Region() const { return region_; }
    // Why the last request was refused here without being sent; empty when none was.
    const std::string& LastError() const { return lastError_; }

    // Lobby
    bool JoinLobby();
    bool LeaveLobby();
    bool RequestRoomList();
    const std::vector<RoomInfo>& RoomList() const { return rooms_; }

    // Rooms
    bool CreateRoom(const std::string& name, const RoomOptions& options);
    bool JoinRoom(const std::string& name, const std::string& password = {});
    // Takes back the actor this client had in the last room it was in.
    bool RejoinRoom(const std::string& name);
    bool LeaveRoom(bool becomeInactive = false);
    const RoomView* Room() const { return room_ ? &*room_ : nullptr; }
    std::int32_t LocalActor() const { return room_ ? room_->localActor : 0; }
    bool IsMasterClient() const { return room_ && room_->master == room_->localActor; }

    // Properties and roles; one key per update
    bool SetRoomProperty(const std::string& key, Value value);
    bool SetPlayerProperty(const std::string& key, Value value);
    // For tests of the service's rules: asks to write another actor's table.
    bool SetPlayerPropertyOf(std::int32_t actor, const std::string& key, Value value);
    bool SetNickname(const std::string& nickname);
    const std::string& Nickname() const { return settings_.nickname; }
    bool SetMasterClient(std::int32_t actor);
    bool SetRoomFlags(std::optional<bool> open, std::optional<bool> visible,
                      std::optional<std::uint8_t> maxPlayers = std::nullopt);

    // Calls, objects and state streams
    bool SendRpc(std::int32_t viewId, const std::string& method, ValueArray args, RpcTarget target,
                 bool buffered = false, std::int32_t targetActor = 0);
    std::int32_t AllocateViewId(bool sceneObject = false);
    bool Instantiate(const std::string& prefab, std::vector<std::int32_t> viewIds, Vec3 position,
                     Quat rotation, std::uint8_t group = 0, ValueArray data = {},
                     bool sceneObject = false);
    bool Destroy(std::int32_t viewId);
    bool SendState(std::int32_t viewId, ValueArray values);

    // Clock
    double ServerTime() const;
    double RoundTripMs() const { return rttMs_; }
    std::uint8_t SendRate() const { return sendRate_; }

    // Sends what is queued now instead of at the next Update.
    void Flush();

private:
    using Queued = std::variant<Message, ClientEvent>;

    bool Ready() const { return IsConnected() && peer_ != kNoPeer; }
    bool InRoom() const { return room_.has_value() && state_ == ClientState::Joined; }
    void Queue(Message m) { Post(Channel::Reliable, std::move(m)); }
    void Post(Channel channel, Message m);
    // False, with the reason in LastError and the refusal the service would have sent
    // queued as an event, when the service's limits would refuse m.
    bool Admit(const Message& m);
    void OnReceived(const std::vector<std::uint8_t>& bytes);
    void OnLost(Refusal reason, const std::string& text);
    std::optional<ClientEvent> Apply(Message& m);
    void ApplyJoined(const RoomJoined& j);

    Transport& transport_;
    ClientSettings settings_;
    ClientState state_ = ClientState::Uninitialized;
    PeerId peer_ = kNoPeer;
    std::string gameVersion_;
    std::uint8_t region_ = 0;
    std::uint8_t sendRate_ = 10;
    double now_ = 0;
    double nextPing_ = 0;
    double nextSend_ = 0;
    double rttMs_ = 0;
    double clockOffset_ = 0;  // server time minus local time
    bool haveClock_ = false;
    std::uint32_t outSeq_[kChannelCount] = {0, 0};
    std::vector<Message> outbox_[kChannelCount];
    std::deque<Queued> queue_;
    std::vector<RoomInfo> rooms_;
    std::optional<RoomView> room_;
    // What a rejoin needs of the last room.
    std::string lastRoom_;
    std::int32_t lastActor_ = 0;
    std::string lastToken_;
    std::int32_t nextViewId_ = 1;
    std::int32_t nextSceneViewId_ = 1;
    std::string lastError_;
    Refusal kickReason_ = Refusal::None;
    std::string kickText_;
};

}  // namespace vx::net
