// The room service: connections, regions, lobbies and rooms over one transport.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/protocol/Messages.h"
#include "net/protocol/PacketReader.h"
#include "net/server/LogBudget.h"
#include "net/server/RateLimiter.h"
#include "net/server/Room.h"
#include "net/server/RoomContext.h"
#include "net/server/ServiceSettings.h"
#include "net/transport/IdIndex.h"
#include "net/transport/PassPool.h"
#include "net/transport/Transport.h"

namespace vx::net {

struct ServiceStats {
    std::size_t connections = 0;
    std::size_t rooms = 0;
    std::size_t actors = 0;
    std::uint64_t messagesIn = 0;
    std::uint64_t messagesOut = 0;
    std::uint64_t packetsIn = 0;
    std::uint64_t packetsOut = 0;
    std::uint64_t relayed = 0;
    std::uint64_t refusals = 0;
    std::uint64_t violations = 0;  // malformed, replayed, oversized or unknown packets
    std::uint64_t rateLimited = 0;
    std::uint64_t shed = 0;  // states dropped unrelayed while the service was behind
};

// One room as the host's status lines show it.
struct RoomSummary {
    std::uint8_t region = 0;
    RoomInfo info;
    std::vector<std::string> players;  // nicknames
};

enum class ServiceLogLevel : std::uint8_t { Info, Warning };
using ServiceLog = std::function<void(ServiceLogLevel, const std::string&)>;

// Steppable: Update(now) polls the transport, runs the rules and flushes, so
// tests drive it with a test clock. Not thread-safe; ServerHost gives it a thread.
//
// With lanes above 1 the rooms are spread over that many lanes, and each update runs
// them side by side on threads of its own: the packets of connections in rooms (states,
// calls, property writes, pings) are read, verified, relayed and packed on their room's
// lane with its own encoder, counters and outboxes, so nothing is locked per message.
// Connections, the lobby, the room list, joins and leaves stay on the caller's thread
// between those passes, so every lane sees one consistent view; a packet that needs
// them hands the rest of its connection's traffic for that update back to it.
class RoomService final : private RoomContext {
public:
    // A pool with as many lanes as asked is shared instead of starting threads of its own.
    RoomService(ServiceSettings settings, Transport& transport, std::size_t lanes = 1,
                PassPool* pool = nullptr);
    ~RoomService() override;

    void SetLog(ServiceLog log) { log_ = std::move(log); }
    void Update(double now);
    // Tells every connection the service is going, then closes them.
    void Shutdown();

    ServiceStats Stats() const;
    // Every room of every region with its players; walks them all, so only on request.
    std::vector<RoomSummary> RoomSummaries() const;
    // When the next slot of the send tick is due, so a host can sleep until then.
    double NextFlushAt() const { return nextFlush_; }
    // The tick is cut into slots so its sends spread over it rather than leaving in
    // one burst; a connection in a room flushes in slot (actor number mod kTickSlots),
    // at interval * slot / kTickSlots past each tick, outside a room in slot 0.
    static constexpr int kTickSlots = 8;
    const ServiceSettings& Settings() const override { return settings_; }
    const Room* FindRoom(std::uint8_t region, const std::string& name) const;
    std::size_t Lanes() const { return lanes_.size(); }
    // The lane a room runs on, or -1 when there is no such room.
    int LaneOfRoom(std::uint8_t region, const std::string& name) const;

private:
    class Lane;
    struct Session {
        // What queueing and flushing a relayed message touches comes first, in as few
        // cache lines as it takes: a busy service does it for every recipient.
        PeerId peer = kNoPeer;
        std::int32_t actor = 0;
        Room* room = nullptr;
        // Which lane's encoder its outbox refers to; it moves only on entering a room.
        std::size_t lane = 0;
        std::vector<EncodedMessage> outbox[kChannelCount];
        std::uint32_t outSeq[kChannelCount] = {0, 0};
        bool urgent = false;  // holds a direct reply, sent without waiting for the tick
        bool closing = false;
        // Its traffic for the rest of this update waits for the caller's thread.
        bool handedBack = false;
        bool hello = false;
        bool inLobby = false;
        std::uint8_t region = 0;
        double openedAt = 0;
        std::string nickname;
        RateLimiter limiter{0, 0};
        RateLimiter bytes{0, 0};  // received bytes
        double lastByteRefusal = -1;
        double lastRoomList = -1e9;
        double lastRateRefusal = -1;
        std::uint32_t lastSeq[kChannelCount] = {0, 0};
        std::size_t violations = 0;
    };
    // Work a lane hands back to the caller's thread, in arrival order per connection.
    struct HandBack {
        PeerId peer = kNoPeer;
        Refusal kick = Refusal::None;   // a kick the lane could not carry out itself
        std::vector<Message> messages;  // the unhandled rest of a verified packet
        Channel channel = Channel::Reliable;
        std::vector<std::uint8_t> packet;  // a whole packet still to be read
        bool whole = false;
    };
    struct RegionState {
        std::map<std::string, std::unique_ptr<Room>> rooms;
        std::set<PeerId> lobby;
        std::set<std::string> removed;  // rooms closed since the last push
    };

    // RoomContext
    void Send(PeerId peer, Channel channel, const Message& message) override;
    EncodedMessage Encode(const Message& message) override;
    void SendEncoded(PeerId peer, Channel channel, EncodedMessage message) override;
    // Into the session's outbox for its slot of the send tick.
    void Queue(Session& s, Channel channel, EncodedMessage message);
    void Refuse(PeerId peer, std::uint8_t op, Refusal code) override;
    Lane& LaneOf(const Session& s) const { return *lanes_[s.lane]; }
    // Before a session's messages go through another lane's encoder, what it holds leaves.
    void MoveToLane(Session& s, std::size_t lane);
    // In a lane pass: the packet waits in its room's lane; otherwise it is handled now.
    void Route(TransportEvent& ev);
    // job(lane) for every lane, side by side once there is enough work to share.
    void RunLanes(const std::function<void(std::size_t)>& job, std::size_t work);
    // Reads the lanes' packets and flushes their due slots in one round.
    void LanePass();
    void ReadInbox(Lane& lane);
    void FlushUrgent();
    std::int64_t DueSlot() const;
    // The slot after the last one sent, but never more than a round of slots before `due`.
    std::int64_t FirstOwedSlot(std::int64_t due) const;
    void AdvanceSlots(std::int64_t due);
    void RunHandBacks();
    void LaneLog(Session& s, bool refusal, ServiceLogLevel level, std::string text);
    static bool LaneSafe(const Message& m);
    double Now() const override { return now_; }
    std::string NewToken() override;
    std::size_t CachedBytesTotal() const override { return cachedBytesTotal_; }

    void OnConnected(PeerId peer);
    void OnDisconnected(PeerId peer);
    void OnPacket(Session& s, Channel channel, const std::vector<std::uint8_t>& bytes);
    // A verified packet's messages from first on, under the message rate.
    void HandleMessages(Session& s, std::span<Message> messages);
    void Dispatch(Session& s, Message& m);
    void Violation(Session& s, Refusal code, std::uint8_t op = 0);
    void Kick(Session& s, Refusal code);
    void LeaveCurrentRoom(Session& s, bool becomeInactive);
    void Housekeeping();
    void CloseEmptyRooms();
    void PushRoomLists();
    // A region's visible rooms in messages no larger than a page; the first one says "full".
    std::vector<RoomList> FullList(const RegionState& r) const;
    std::vector<RoomList> Pages(std::vector<RoomInfo> rooms, bool full) const;
    void SendRoomList(Session& s);
    // Over its received bytes: the packet is dropped (its number still counts).
    bool OverByteRate(Session& s, std::size_t bytes);
    void DropSlowReceivers();
    std::size_t RoomsMadeBy(PeerId peer) const;
    void FlushSession(Session& s);
    void FlushDueSlots();
    void FlushLane(Lane& lane, std::int64_t from, std::int64_t due);
    void FlushSlot(Lane& lane, int slot);
    void Log(ServiceLogLevel level, const std::string& text) const;
    // A line about one connection or its rooms: under the per-second budget.
    void PeerLog(ServiceLogLevel level, const std::string& text);
    void ReportSuppressedLogs();

    // Operations
    void OnHello(Session& s, const Hello& m);
    void OnJoinLobby(Session& s);
    void OnCreateRoom(Session& s, const CreateRoom& m);
    void OnJoinRoom(Session& s, const JoinRoom& m);
    void OnRejoinRoom(Session& s, const RejoinRoom& m);
    // The room `name` for a join or rejoin, or null after refusing `op`.
    Room* RoomToEnter(Session& s, std::uint8_t op, const std::string& name);
    void EnterRoom(Session& s, Room& room, std::int32_t actor);
    template <typename Op>
    void InRoom(Session& s, Op&& op);

    ServiceSettings settings_;
    Transport& transport_;
    ServiceLog log_;
    double now_ = 0;
    std::unordered_map<PeerId, Session> sessions_;  // owns them; node addresses are stable
    IdIndex<Session> index_;  // the same, looked up per relayed message
    std::map<std::uint8_t, RegionState> regions_;
    double lastListPush_ = 0;
    static constexpr double kHousekeepingInterval = 0.1;  // seconds
    double lastHousekeeping_ = -1;
    double nextFlush_ = 0;  // slots fall on multiples of interval / kTickSlots
    std::int64_t lastSlot_ = -1;        // the slots flushed so far, counted from time 0
    std::vector<std::unique_ptr<Lane>> lanes_;
    std::unique_ptr<PassPool> ownPool_;
    PassPool* pool_ = nullptr;  // runs the lanes side by side when there are several
    bool inLanes_ = false;            // a lane pass is running: no shared state is touched
    std::vector<PeerId> lateDisconnects_;  // after the lanes have read their packets
    std::size_t cachedBytesTotal_ = 0;   // every room's cache, counted in housekeeping
    std::map<PeerId, std::size_t>
        roomsMadeBy_;  // rooms still open, by the connection that made them
    LogBudget peerLog_;
    LogBudget refusalLog_;
    ServiceStats stats_;  // counted on the caller's thread; each lane keeps its own
};

}  // namespace vx::net
