// Session: what a client of the room service offers, online or offline: requests in, one queue
// of events out, and the room view that changes only as that queue drains.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "net/client/ClientEvent.h"
#include "net/client/ClientState.h"
#include "net/protocol/Messages.h"
#include "net/protocol/WireLimits.h"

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
    // The last nicknames of players who left for good: calls and kills of theirs that are still
    // on their way name them.
    std::map<std::int32_t, std::string> departed;
};

// Step with Update(now); read what happened with PollEvent. What the service answers waits in
// one queue until drained, and the room view changes only as it is drained, so a caller that
// stops draining for a while loses nothing and sees everything in order afterwards.
// The room view is written only through this class, and every write moves Revision(): a kind
// of session cannot change the room without its readers hearing of it.
class Session {
public:
    explicit Session(ClientSettings settings) : settings_(std::move(settings)) {}
    virtual ~Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Connection
    virtual bool Connect(const std::string& address, const std::string& gameVersion,
                         std::uint8_t region) = 0;
    virtual void Disconnect() = 0;
    virtual void Update(double now) = 0;
    bool PollEvent(ClientEvent& out);
    std::size_t PendingEvents() const { return queue_.size(); }
    ClientState State() const { return state_; }
    const char* StateName() const { return ClientStateName(state_); }
    bool IsConnected() const;
    std::uint8_t Region() const { return region_; }

    // Lobby
    virtual bool JoinLobby() = 0;
    virtual bool LeaveLobby() = 0;
    virtual bool RequestRoomList() = 0;
    // The lobby's rooms as the service last listed them; empty once the lobby is left or the
    // connection ends. The one copy of the list: whoever shows it reads it here.
    const std::vector<RoomInfo>& RoomList() const { return rooms_; }
    // Moves on with every change to RoomList(), so a reader may keep what it built from it.
    std::uint64_t RoomListRevision() const { return roomListRevision_; }

    // Rooms
    virtual bool CreateRoom(const std::string& name, const RoomOptions& options) = 0;
    virtual bool JoinRoom(const std::string& name, const std::string& password = {}) = 0;
    // Takes back the actor this client had in the last room it was in.
    virtual bool RejoinRoom(const std::string& name) = 0;
    virtual bool LeaveRoom(bool becomeInactive = false) = 0;
    const RoomView* Room() const { return room_ ? &*room_ : nullptr; }
    std::int32_t LocalActor() const { return room_ ? room_->localActor : 0; }
    bool IsMasterClient() const { return room_ && room_->master == room_->localActor; }
    // Moves on with every change to what Room() shows or to whether this client is in it:
    // joining, leaving, players entering and leaving, properties (local writes at once, the
    // service's as they are drained), nicknames, the master, the room's flags. Reads, calls,
    // objects and state streams leave it alone, so whoever derives something from the room may
    // keep it while the number stays the same.
    std::uint64_t Revision() const { return revision_; }

    // Properties and roles; one key per update
    virtual bool SetRoomProperty(const std::string& key, Value value) = 0;
    virtual bool SetPlayerProperty(const std::string& key, Value value) = 0;
    // Atomic updates, applied by the service in arrival order: the result arrives as an
    // ordinary property change for everyone (this client too), a refusal as
    // OperationRefusedEvent. The local view does not change before the service answers.
    // Adds delta to an integer key (a missing one counts as the int 0; the type stays).
    virtual bool AddToRoomProperty(const std::string& key, std::int32_t delta) = 0;
    // The local player's own table only.
    virtual bool AddToPlayerProperty(const std::string& key, std::int32_t delta) = 0;
    // Writes value only while the key holds `expected` (null: only while it is missing).
    virtual bool SetRoomPropertyIfEqual(const std::string& key, Value value, Value expected) = 0;
    virtual bool SetNickname(const std::string& nickname) = 0;
    const std::string& Nickname() const { return settings_.nickname; }
    virtual bool SetMasterClient(std::int32_t actor) = 0;
    virtual bool SetRoomFlags(std::optional<bool> open, std::optional<bool> visible,
                              std::optional<std::uint8_t> maxPlayers = std::nullopt) = 0;

    // Calls, objects and state streams
    virtual bool SendRpc(std::int32_t viewId, const std::string& method, ValueArray args,
                         RpcTarget target, bool buffered = false, std::int32_t targetActor = 0) = 0;
    std::int32_t AllocateViewId(bool sceneObject = false);
    virtual bool Instantiate(const std::string& prefab, std::vector<std::int32_t> viewIds,
                             Vec3 position, Quat rotation, std::uint8_t group = 0,
                             ValueArray data = {}, bool sceneObject = false) = 0;
    virtual bool Destroy(std::int32_t viewId) = 0;
    virtual bool SendState(std::int32_t viewId, ValueArray values) = 0;

    // Clock
    virtual double ServerTime() const = 0;
    virtual double RoundTripMs() const = 0;
    virtual std::uint8_t SendRate() const = 0;

    // Sends what is queued now instead of at the next Update.
    virtual void Flush() = 0;

protected:
    using Queued = std::variant<Message, ClientEvent>;

    bool InRoom() const { return room_.has_value() && state_ == ClientState::Joined; }
    // Moves the revision when this turns being in the room on or off.
    void SetState(ClientState state);
    // The local writes that show at once, before the service hears of them.
    void WriteRoomProperty(const std::string& key, Value value);
    void WritePlayerProperty(std::int32_t actor, const std::string& key, Value value);
    void WriteNickname(std::int32_t actor, const std::string& nickname);
    // Whether a call to `target` runs on this client without a trip to the service.
    bool RunsHere(RpcTarget target, std::int32_t targetActor) const;
    // Queues a call for this client, as the service would stamp it.
    void QueueForSelf(Rpc call);
    // Out of the lobby the list is no longer kept up to date: it goes rather than turn stale.
    void ForgetRoomList();

    ClientSettings settings_;
    std::uint8_t region_ = 0;
    std::deque<Queued> queue_;
    // What a rejoin needs of the last room.
    std::string lastRoom_;
    std::int32_t lastActor_ = 0;
    std::string lastToken_;

private:
    std::optional<ClientEvent> Apply(Message& m);
    std::optional<ClientEvent> ApplyToRoom(Message& m);
    void ApplyJoined(const RoomJoined& j);
    // The only ways to the room view that can change it; both move the revision.
    RoomView& EditRoom();
    void ReplaceRoom(std::optional<RoomView> room);
    // The player's table, or null for an actor the room does not hold.
    PlayerInfo* EditPlayer(std::int32_t actor);

    ClientState state_ = ClientState::Uninitialized;
    std::optional<RoomView> room_;
    std::uint64_t revision_ = 0;
    std::vector<RoomInfo> rooms_;
    std::uint64_t roomListRevision_ = 0;
    std::int32_t nextViewId_ = 1;
    std::int32_t nextSceneViewId_ = 1;
};

}  // namespace vx::net
