// OfflineSession: a room of one without any service or socket, behind the same interface as
// ClientSession.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/client/Session.h"

namespace vx::net {

// Requests are answered here with the messages the service would send, into the same queue
// and through the same room view, so the caller sees the same events in the same order and at
// the same point of its frame as online. There is no lobby; a room joined by name is made.
class OfflineSession final : public Session {
public:
    static constexpr std::int32_t kActor = 1;  // the one player of an offline room

    explicit OfflineSession(ClientSettings settings = {}) : Session(std::move(settings)) {}

    // Counts as connected at once; the address is not used.
    bool Connect(const std::string& address, const std::string& gameVersion,
                 std::uint8_t region) override;
    void Disconnect() override;
    void Update(double now) override { now_ = now; }

    bool JoinLobby() override { return false; }
    bool LeaveLobby() override { return false; }
    bool RequestRoomList() override { return false; }

    bool CreateRoom(const std::string& name, const RoomOptions& options) override;
    bool JoinRoom(const std::string& name, const std::string& password = {}) override;
    bool RejoinRoom(const std::string&) override { return false; }
    bool LeaveRoom(bool becomeInactive = false) override;

    bool SetRoomProperty(const std::string& key, Value value) override;
    bool SetPlayerProperty(const std::string& key, Value value) override;
    bool AddToRoomProperty(const std::string& key, std::int32_t delta) override;
    bool AddToPlayerProperty(const std::string& key, std::int32_t delta) override;
    bool SetRoomPropertyIfEqual(const std::string& key, Value value, Value expected) override;
    bool SetNickname(const std::string& nickname) override;
    bool SetMasterClient(std::int32_t actor) override;
    bool SetRoomFlags(std::optional<bool> open, std::optional<bool> visible,
                      std::optional<std::uint8_t> maxPlayers = std::nullopt) override;

    bool SendRpc(std::int32_t viewId, const std::string& method, ValueArray args, RpcTarget target,
                 bool buffered = false, std::int32_t targetActor = 0) override;
    // Nobody else is there to hear of objects or state.
    bool Instantiate(const std::string&, std::vector<std::int32_t>, Vec3, Quat, std::uint8_t = 0,
                     ValueArray = {}, bool = false) override {
        return InRoom();
    }
    bool Destroy(std::int32_t) override { return InRoom(); }
    bool SendState(std::int32_t, ValueArray) override { return InRoom(); }

    double ServerTime() const override { return now_; }
    double RoundTripMs() const override { return 0; }
    std::uint8_t SendRate() const override { return 0; }
    void Flush() override {}

private:
    bool Enter(const std::string& name, const RoomOptions& options, bool created);
    void Answer(Message m) { queue_.push_back(std::move(m)); }
    template <class Op>
    void Refuse(Refusal why) {
        Answer(Refused{OpCodeOf<Op>(), why, {}});
    }
    // Adds delta to key of table as the service would; `write` then sends the answer.
    template <class Write>
    bool Add(const PropertyTable& table, const std::string& key, std::int32_t delta, Write write);

    double now_ = 0;
};

}  // namespace vx::net
