// A protocol-level client of the room service: no engine types, no threads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/client/Session.h"
#include "net/transport/Transport.h"

namespace vx::net {

// The session over a transport to the room service.
class ClientSession final : public Session {
public:
    ClientSession(Transport& transport, ClientSettings settings = {});
    ~ClientSession() override;

    // Connection
    bool Connect(const std::string& address, const std::string& gameVersion,
                 std::uint8_t region) override;
    void Disconnect() override;
    void Update(double now) override;
    // Why the last request was refused here without being sent; empty when none was.
    const std::string& LastError() const { return lastError_; }

    // Lobby
    bool JoinLobby() override;
    bool LeaveLobby() override;
    bool RequestRoomList() override;

    // Rooms
    bool CreateRoom(const std::string& name, const RoomOptions& options) override;
    bool JoinRoom(const std::string& name, const std::string& password = {}) override;
    bool RejoinRoom(const std::string& name) override;
    bool LeaveRoom(bool becomeInactive = false) override;

    // Properties and roles; one key per update
    bool SetRoomProperty(const std::string& key, Value value) override;
    bool SetPlayerProperty(const std::string& key, Value value) override;
    // For tests of the service's rules: asks to write another actor's table.
    bool SetPlayerPropertyOf(std::int32_t actor, const std::string& key, Value value);
    bool AddToRoomProperty(const std::string& key, std::int32_t delta) override;
    bool AddToPlayerProperty(const std::string& key, std::int32_t delta) override;
    bool SetRoomPropertyIfEqual(const std::string& key, Value value, Value expected) override;
    // For tests of the service's rules: asks to add to another actor's table.
    bool AddToPlayerPropertyOf(std::int32_t actor, const std::string& key, std::int32_t delta);
    bool SetNickname(const std::string& nickname) override;
    bool SetMasterClient(std::int32_t actor) override;
    bool SetRoomFlags(std::optional<bool> open, std::optional<bool> visible,
                      std::optional<std::uint8_t> maxPlayers = std::nullopt) override;

    // Calls, objects and state streams
    bool SendRpc(std::int32_t viewId, const std::string& method, ValueArray args, RpcTarget target,
                 bool buffered = false, std::int32_t targetActor = 0) override;
    bool Instantiate(const std::string& prefab, std::vector<std::int32_t> viewIds, Vec3 position,
                     Quat rotation, std::uint8_t group = 0, ValueArray data = {},
                     bool sceneObject = false) override;
    bool Destroy(std::int32_t viewId) override;
    bool SendState(std::int32_t viewId, ValueArray values) override;

    // Clock
    double ServerTime() const override;
    double RoundTripMs() const override { return rttMs_; }
    std::uint8_t SendRate() const override { return sendRate_; }

    void Flush() override;

private:
    bool Ready() const { return IsConnected() && peer_ != kNoPeer; }
    void Queue(Message m) { Post(Channel::Reliable, std::move(m)); }
    // Checked and queued; the answer comes from the service.
    bool Request(Message m);
    void Post(Channel channel, Message m);
    // False, with the reason in LastError and the refusal the service would have sent
    // queued as an event, when the service's limits would refuse m.
    bool Admit(const Message& m);
    void OnReceived(const std::vector<std::uint8_t>& bytes);
    void OnLost(Refusal reason, const std::string& text);

    Transport& transport_;
    PeerId peer_ = kNoPeer;
    std::string gameVersion_;
    std::uint8_t sendRate_ = 10;
    double now_ = 0;
    double nextPing_ = 0;
    double nextSend_ = 0;
    double rttMs_ = 0;
    double clockOffset_ = 0;  // server time minus local time
    bool haveClock_ = false;
    std::uint32_t outSeq_[kChannelCount] = {0, 0};
    std::vector<Message> outbox_[kChannelCount];
    std::string lastError_;
    Refusal kickReason_ = Refusal::None;
    std::string kickText_;
};

}  // namespace vx::net
