// The service's connection handling, lobby, room creation and joining.
#include "net/server/RoomService.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <optional>

#include "net/protocol/LimitCheck.h"
#include "net/protocol/PacketReader.h"
#include "net/protocol/Regions.h"
#include "net/server/PeerText.h"
#include "net/transport/SecureRandom.h"

namespace vx::net {
namespace {

std::string PeerName(PeerId p) {
    return "connection " + std::to_string(p);
}

// The gauges connections, rooms and actors are left out here, because Stats() sets those from the
// live maps rather than summing them.
void AddCounts(ServiceStats& to, const ServiceStats& from) {
    to.messagesIn += from.messagesIn;
    to.messagesOut += from.messagesOut;
    to.packetsIn += from.packetsIn;
    to.packetsOut += from.packetsOut;
    to.relayed += from.relayed;
    to.refusals += from.refusals;
    to.violations += from.violations;
    to.rateLimited += from.rateLimited;
    to.shed += from.shed;
}

}  // namespace

// One lane: the context its rooms see, and everything its pass writes.
class RoomService::Lane final : public RoomContext {
public:
    Lane(RoomService& service, std::size_t index) : index(index), service_(service) {}

    void Send(PeerId peer, Channel channel, const Message& message) override {
        service_.Send(peer, channel, message);
    }
    // A room's members are all on its lane, so its encoder serves every one of them.
    EncodedMessage Encode(const Message& message) override { return packer.Add(message); }
    // The message must come from this lane's packer, since FlushSession packs a session's outbox
    // with the packer of the lane the session is on.
    void SendEncoded(PeerId peer, Channel channel, EncodedMessage message) override {
        service_.SendEncoded(peer, channel, message);
    }
    void Refuse(PeerId peer, std::uint8_t op, Refusal code) override {
        service_.Refuse(peer, op, code);
    }
    // The time is fixed at the start of Update, so whatever a room does within one pass carries
    // the same timestamp.
    double Now() const override { return service_.now_; }
    const ServiceSettings& Settings() const override { return service_.settings_; }
    std::string NewToken() override { return service_.NewToken(); }
    // Recounted by Housekeeping on the service thread after the lanes have finished, so rooms read
    // a figure that holds still during a pass but lags behind by up to one housekeeping interval.
    std::size_t CachedBytesTotal() const override { return service_.cachedBytesTotal_; }

    // A packet that Route set aside for ReadInbox to handle during the lane pass.
    struct Inbound {
        PeerId peer = kNoPeer;
        Channel channel = Channel::Reliable;
        std::vector<std::uint8_t> data;  // swapped with the poll's, so capacity is reused
    };
    // A log line held back during a pass. The log callback and its two limiters are shared by the
    // lanes, so RunHandBacks writes these lines afterwards.
    struct Line {
        bool refusal = false;
        ServiceLogLevel level = ServiceLogLevel::Info;
        std::string text;
    };
    // A packet packed during a pass; the transport is touched only on the caller's thread.
    struct Outgoing {
        PeerId peer = kNoPeer;
        Channel channel = Channel::Reliable;
        // An index into outBytes rather than a pointer, because outBytes may reallocate as later
        // packets are appended in the same pass.
        std::size_t offset = 0;
        std::size_t size = 0;
    };

    const std::size_t index;
    PacketPacker packer;  // what the outboxes of this lane's sessions hold, encoded once
    ReadResult read;      // the packet being handled; its storage is reused
    // Listed by tick slot. An entry may be stale, because the session has gone, moved lanes or
    // been flushed early as urgent; flushing looks the peer up again, and an empty outbox sends
    // nothing.
    std::vector<PeerId> pendingOutput[kTickSlots];  // sessions with something to send
    std::vector<PeerId> urgentOutput;  // of those, the ones holding a direct reply
    // Counts slots flushed since the packer last retired old encodings; at kTickSlots it starts
    // again from zero.
    int slotsSinceRetire = 0;
    ServiceStats stats;
    std::size_t rooms = 0;
    std::vector<Inbound> inbox;
    // Entries in use this pass. Those beyond it are left over from busier passes and keep their
    // buffers for later packets.
    std::size_t inboxUsed = 0;
    std::vector<HandBack> handBacks;
    std::vector<Line> logs;
    std::vector<Outgoing> out;
    std::vector<std::uint8_t> outBytes;

private:
    RoomService& service_;
};

// At least one lane is made, even when zero is asked for. A single lane needs no pool, and a pool
// passed in is used only if its lane count matches; otherwise the service makes its own. The log
// limiters read settings_ because the parameter has been moved from by then.
RoomService::RoomService(ServiceSettings settings, Transport& transport, std::size_t lanes,
                         PassPool* pool)
    : settings_(std::move(settings)),
      transport_(transport),
      peerLog_(settings_.logLinesPerSecond),
      refusalLog_(settings_.logLinesPerSecond) {
    // Creates an empty entry for each configured region. OnHello accepts only regions found in
    // this map, so the map doubles as the list of allowed regions.
    for (auto code : settings_.regions) regions_[code];
    lanes = std::max<std::size_t>(lanes, 1);
    for (std::size_t i = 0; i < lanes; ++i) lanes_.push_back(std::make_unique<Lane>(*this, i));
    if (lanes == 1) return;
    if (!pool || pool->Lanes() != lanes) {
        ownPool_ = std::make_unique<PassPool>(lanes);
        pool = ownPool_.get();
    }
    pool_ = pool;
}

RoomService::~RoomService() = default;

void RoomService::Log(ServiceLogLevel level, const std::string& text) const {
    if (log_) log_(level, text);
}

// For the service thread only, since it draws on a shared limiter; code running in a lane uses
// LaneLog instead.
void RoomService::PeerLog(ServiceLogLevel level, const std::string& text) {
    if (peerLog_.Take(now_)) Log(level, text);
}

void RoomService::ReportSuppressedLogs() {
    peerLog_.Roll(now_);
    refusalLog_.Roll(now_);
    if (auto n = peerLog_.TakeReport())
        Log(ServiceLogLevel::Info, std::to_string(n) + " more connection lines left out");
    if (auto n = refusalLog_.TakeReport())
        Log(ServiceLogLevel::Info, std::to_string(n) + " more refusals left out");
}

std::string RoomService::NewToken() {
    // Whoever holds a token takes over its actor, so it must not be predictable
    // from the tokens other joins handed out: 256 bits from the kernel.
    return SecureRandomHex(32);
}

// Counts rooms still open, whether or not their creator is still inside: CloseEmptyRooms lowers
// the count when a room closes, not when its creator leaves. A peer without an entry has made
// none.
std::size_t RoomService::RoomsMadeBy(PeerId peer) const {
    auto it = roomsMadeBy_.find(peer);
    return it == roomsMadeBy_.end() ? 0 : it->second;
}

const Room* RoomService::FindRoom(std::uint8_t region, const std::string& name) const {
    auto r = regions_.find(region);
    if (r == regions_.end()) return nullptr;
    auto it = r->second.rooms.find(name);
    return it == r->second.rooms.end() ? nullptr : it->second.get();
}

int RoomService::LaneOfRoom(std::uint8_t region, const std::string& name) const {
    const Room* room = FindRoom(region, name);
    return room ? static_cast<int>(room->lane) : -1;
}

// Encodes with the first lane's packer, so the result may be queued only for sessions on that
// lane.
EncodedMessage RoomService::Encode(const Message& message) {
    return lanes_.front()->packer.Add(message);
}

// Adds the service thread's own counters to those of the lanes, then counts what is live. A closed
// room's relayed count was folded into stats_ by CloseEmptyRooms, so closed rooms with 100 and an
// open one with 40 give 140, and the total does not fall when a room closes.
ServiceStats RoomService::Stats() const {
    ServiceStats s = stats_;
    for (const auto& lane : lanes_) AddCounts(s, lane->stats);
    s.connections = sessions_.size();
    s.rooms = 0;
    s.actors = 0;
    for (const auto& [code, r] : regions_) {
        s.rooms += r.rooms.size();
        for (const auto& [name, room] : r.rooms) {
            s.actors += room->ActorCount();
            s.relayed += room->relayed;
        }
    }
    return s;
}

// Unlike FullList, this also covers rooms that are hidden from the lobby.
std::vector<RoomSummary> RoomService::RoomSummaries() const {
    std::vector<RoomSummary> out;
    for (const auto& [code, r] : regions_)
        for (const auto& [name, room] : r.rooms) out.push_back({code, room->Info(), room->Nicknames()});
    return out;
}

// For direct replies. The message is encoded by the recipient's lane and the session is marked
// urgent, so it leaves at the next flush instead of waiting for its slot. The flag keeps the peer
// from being listed twice; FlushSession clears it. An unknown peer is ignored.
void RoomService::Send(PeerId peer, Channel channel, const Message& message) {
    Session* s = index_.Find(peer);
    if (!s) return;
    Lane& lane = LaneOf(*s);
    Queue(*s, channel, lane.packer.Add(message));
    if (!s->urgent) lane.urgentOutput.push_back(peer);
    s->urgent = true;
}

// Does not mark the session urgent, so relayed messages wait for the recipient's slot and share
// packets with others.
void RoomService::SendEncoded(PeerId peer, Channel channel, EncodedMessage message) {
    if (Session* s = index_.Find(peer)) Queue(*s, channel, message);
}

void RoomService::Queue(Session& s, Channel channel, EncodedMessage message) {
    Lane& lane = LaneOf(s);
    ++lane.stats.messagesOut;
    const PeerId peer = s.peer;
    // The peer is listed only when both outboxes are empty, so this test must come before the push
    // below. Members of a room are spread over the slots by actor number: with five slots, actors
    // 2 and 7 would both use slot 2. Sessions outside a room use slot 0.
    if (s.outbox[0].empty() && s.outbox[1].empty())
        lane.pendingOutput[s.room ? s.actor % kTickSlots : 0].push_back(peer);
    s.outbox[static_cast<int>(channel)].push_back(message);
}

// Counts, logs and answers a refused request. An op of 0 is passed when the refusal concerns a
// whole packet rather than one operation. Within a lane the log line is stored instead of written,
// because the limiter is shared.
void RoomService::Refuse(PeerId peer, std::uint8_t op, Refusal code) {
    Session* s = index_.Find(peer);
    // Returning here also guarantees that s is set where the LaneLog call below dereferences it.
    if (!s && inLanes_) return;  // lanes refuse only their own sessions
    ++(s ? LaneOf(*s).stats : stats_).refusals;
    // A storm of refusals must not turn into a storm of log lines.
    if (inLanes_)
        LaneLog(*s, true, ServiceLogLevel::Info,
                "refused " + std::string(OpName(op)) + " from " + PeerName(peer) + ": " +
                    RefusalText(code));
    else if (refusalLog_.Take(now_))
        Log(ServiceLogLevel::Info, "refused " + std::string(OpName(op)) + " from " +
                                       PeerName(peer) + ": " + RefusalText(code));
    Send(peer, Channel::Reliable, Refused{op, code, RefusalText(code)});
}

void RoomService::LaneLog(Session& s, bool refusal, ServiceLogLevel level, std::string text) {
    LaneOf(s).logs.push_back({refusal, level, std::move(text)});
}

// Runs one turn of the service: read events, run the lanes, finish what they handed back, do the
// periodic work, then send. Time does not run backwards: after 5.0, a call with 4.9 leaves now_ at
// 5.0.
void RoomService::Update(double now) {
    now_ = std::max(now_, now);
    const bool laned = lanes_.size() > 1;
    TransportEvent ev;
    // A bounded batch: replies to the first messages leave before a long burst
    // has been read to its end; the rest waits in the transport for the next update.
    for (std::size_t n = 0; n < settings_.maxEventsPerUpdate && transport_.Poll(ev); ++n) {
        switch (ev.kind) {
            case TransportEvent::Kind::Connected:
                OnConnected(ev.peer);
                break;
            case TransportEvent::Kind::Disconnected:
                // Its room's lane may still hold packets it sent before it went.
                if (laned)
                    lateDisconnects_.push_back(ev.peer);
                else
                    OnDisconnected(ev.peer);
                break;
            case TransportEvent::Kind::Received:
                Route(ev);
                break;
        }
    }
    // The hand-backs must wait until the pass is over, as they may change rooms, sessions and the
    // transport, which lanes read or share.
    if (laned) {
        LanePass();
        RunHandBacks();
    }
    // Housekeeping that walks every session or room runs a few times a second,
    // not on every update, so a busy service spends its updates on messages.
    if (now_ - lastHousekeeping_ >= kHousekeepingInterval) {
        lastHousekeeping_ = now_;
        Housekeeping();
    }
    // Comes after housekeeping, so rooms that were just closed there are reported as removed in
    // this same push.
    if (now_ - lastListPush_ >= settings_.roomListInterval) {
        lastListPush_ = now_;
        PushRoomLists();
    }
    // With lanes the tick's slots left in the lane pass; what the service thread queued
    // since waits for its slot's next turn, and only direct replies leave now.
    if (laned)
        FlushUrgent();
    else
        FlushDueSlots();
    transport_.Flush();
}

// With several lanes, a packet from a session in a room waits in its lane's inbox and everything
// else is handled at once. Order holds when a session joins midway through the batch: the join
// runs here, and its later packets go to the inbox, which is read afterwards.
void RoomService::Route(TransportEvent& ev) {
    Session* s = index_.Find(ev.peer);
    if (!s || s->closing) return;
    if (lanes_.size() > 1 && s->room) {
        Lane& lane = LaneOf(*s);
        // The inbox grows only when its entries are all in use. Swapping the data below gives the
        // event an old buffer in exchange, so a steady load needs few allocations.
        if (lane.inboxUsed == lane.inbox.size()) lane.inbox.emplace_back();
        auto& in = lane.inbox[lane.inboxUsed++];
        in.peer = ev.peer;
        in.channel = ev.channel;
        in.data.swap(ev.data);
        return;
    }
    try {
        OnPacket(*s, ev.channel, ev.data);
    } catch (const std::bad_alloc&) {
        // Short of memory: this request fails with a reason, the service goes on.
        Refuse(ev.peer, 0, Refusal::OutOfMemory);
    }
}

bool RoomService::LaneSafe(const Message& m) {
    // What touches only the sender, its room and the room's members.
    return std::visit(
        [](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            // HandleMessages hands back an operation that is not listed here to run after the
            // pass. Leaving one out only delays it, but listing one that touches the region map,
            // the lobby or another room would let two lanes change the same state at once.
            return std::is_same_v<T, State> || std::is_same_v<T, Rpc> ||
                   std::is_same_v<T, Ping> || std::is_same_v<T, SetRoomProperty> ||
                   std::is_same_v<T, SetPlayerProperty> || std::is_same_v<T, AddToProperty> ||
                   std::is_same_v<T, SetPropertyIfEqual> || std::is_same_v<T, SetMaster> ||
                   std::is_same_v<T, SetRoomFlags> || std::is_same_v<T, Instantiate> ||
                   std::is_same_v<T, Destroy>;
        },
        m);
}

void RoomService::RunLanes(const std::function<void(std::size_t)>& job, std::size_t work) {
    if (work == 0) return;
    // While this is set, Kick, Refuse, FlushSession and HandleMessages store their outside effects
    // in the lane. It is set even when the lanes run one after the other, so both ways of running
    // give the same order of effects.
    inLanes_ = true;
    // Waking the other threads costs tens of microseconds, more on a busy machine: a
    // light pass runs its lanes one after the other here, by the same rules.
    if (work < settings_.lanePassMinWork) {
        for (std::size_t i = 0; i < lanes_.size(); ++i) job(i);
    } else {
        pool_->Run(job);
    }
    inLanes_ = false;
}

// Handles the lane's packets in arrival order. Once a session has been handed back, its later
// packets are kept whole and unread, so they cannot overtake the earlier part. If packet 8 of 7, 8
// and 9 holds a LeaveRoom, 7 runs here, 8 from that message on is handed back as messages, and 9
// as bytes.
void RoomService::ReadInbox(Lane& lane) {
    for (std::size_t k = 0; k < lane.inboxUsed; ++k) {
        auto& in = lane.inbox[k];
        Session* s = index_.Find(in.peer);
        if (!s || s->closing) continue;
        if (s->handedBack) {
            HandBack back;
            back.peer = in.peer;
            back.channel = in.channel;
            back.packet = std::move(in.data);
            back.whole = true;
            lane.handBacks.push_back(std::move(back));
            continue;
        }
        try {
            OnPacket(*s, in.channel, in.data);
        } catch (const std::bad_alloc&) {
            Refuse(in.peer, 0, Refusal::OutOfMemory);
        }
    }
    // Resets the count and not the entries, so their buffers stay for the next pass.
    lane.inboxUsed = 0;
}

// Finishes on the service thread what the lanes could not do themselves. The stored log lines come
// first, then the hand-backs in the order each lane made them, and the disconnects last, so that
// what a peer sent before it went is still handled.
void RoomService::RunHandBacks() {
    for (auto& lane : lanes_) {
        for (auto& line : lane->logs)
            if ((line.refusal ? refusalLog_ : peerLog_).Take(now_)) Log(line.level, line.text);
        lane->logs.clear();
    }
    for (auto& lane : lanes_) {
        for (auto& back : lane->handBacks) {
            Session* s = index_.Find(back.peer);
            if (!s) continue;
            // Must be cleared before the messages run, because HandleMessages returns at once for
            // a session that is still marked.
            s->handedBack = false;
            // The lane only recorded this kick. With inLanes_ now false, the same call closes the
            // connection.
            if (back.kick != Refusal::None) {
                Kick(*s, back.kick);
                continue;
            }
            // An earlier hand-back of the same session may have closed it, for example a kick
            // followed by packets that had been waiting behind it.
            if (s->closing) continue;
            try {
                if (back.whole)
                    OnPacket(*s, back.channel, back.packet);
                else
                    HandleMessages(*s, back.messages);
            } catch (const std::bad_alloc&) {
                Refuse(back.peer, 0, Refusal::OutOfMemory);
            }
        }
        lane->handBacks.clear();
    }
    for (auto peer : lateDisconnects_) OnDisconnected(peer);
    lateDisconnects_.clear();
}

// The outbox holds messages encoded by the old lane's packer, so it is sent before the lane
// changes. Callers move a session before it joins a room, because what the room encodes comes from
// the room's own lane. Entries left in the old lane's lists are skipped by the lane check when
// flushing.
void RoomService::MoveToLane(Session& s, std::size_t lane) {
    if (s.lane == lane) return;
    FlushSession(s);
    s.lane = lane;
}

std::int64_t RoomService::DueSlot() const {
    // Relayed traffic waits for the send tick, so each recipient gets one datagram
    // per tick: the kernel's cost per datagram is what bounds a busy service. The
    // slots sit on a fixed grid, which lets a client tell the tick's wait apart.
    if (settings_.flushInterval <= 0) return lastSlot_;
    // Slots are numbered from time zero. With an interval of 0.05 s and five slots, each lasts
    // 0.01 s, so a now_ of 1.234 falls in slot 123.
    const auto due = static_cast<std::int64_t>(std::floor(now_ / (settings_.flushInterval / kTickSlots)));
    const auto most = static_cast<std::int64_t>(settings_.slotsPerUpdate);
    // Spreads a backlog over several updates. With slot 100 sent last, 104 due, five slots to a
    // round and a limit of 2, the result is 102: slots 101 and 102 go now, 103 and 104 later. A
    // limit of zero turns this off.
    if (most <= 0 || due - lastSlot_ <= most) return due;
    // Behind: the slots after the last one sent, oldest first.
    return FirstOwedSlot(due) + most;
}

// Returns the slot before the first one to send; flushing starts one above it. With slot 100 sent
// last, 120 due and five slots to a round, it gives 115, so 116 to 120 go out and each of the five
// lists is flushed once.
std::int64_t RoomService::FirstOwedSlot(std::int64_t due) const {
    // More than a round behind, one round of slots still holds everything waiting.
    return std::max(lastSlot_, due - kTickSlots);
}

// Records the last slot sent and the time at which the next one begins. With due at 123, an
// interval of 0.05 s and five slots, that is 124 * 0.05 / 5 = 1.24. Without an interval there is
// no grid to advance.
void RoomService::AdvanceSlots(std::int64_t due) {
    if (settings_.flushInterval <= 0) return;
    lastSlot_ = due;
    nextFlush_ = static_cast<double>(due + 1) * settings_.flushInterval / kTickSlots;
}

// The way out when there is one lane, which then holds all the sessions. The starting slot is
// worked out before AdvanceSlots overwrites lastSlot_, on which it depends.
void RoomService::FlushDueSlots() {
    const auto due = DueSlot();
    FlushLane(*lanes_.front(), FirstOwedSlot(due), due);
    AdvanceSlots(due);
}

// Reads the inboxes and flushes the due slots on all lanes, then sends the packed result from this
// thread. The work figure adds up waiting packets, urgent sessions and sessions listed in due
// slots; RunLanes uses it to skip the pass or to decide whether waking other threads pays.
void RoomService::LanePass() {
    const auto due = DueSlot();
    const std::int64_t from = FirstOwedSlot(due);
    std::size_t work = 0;
    for (const auto& lane : lanes_) {
        work += lane->inboxUsed + lane->urgentOutput.size();
        // The second bound stops after one full round, so that no slot's list is counted twice.
        for (std::int64_t slot = from + 1; slot <= due && slot <= from + kTickSlots; ++slot)
            work += lane->pendingOutput[slot % kTickSlots].size();
        if (settings_.flushInterval <= 0)
            for (const auto& pending : lane->pendingOutput) work += pending.size();
    }
    // One round for reading and for the tick's due slots: each round waits for the
    // slowest lane, and on a busy machine one of them is often off its core.
    RunLanes(
        [&](std::size_t i) {
            // Reading comes first, so direct replies, and relayed messages whose slot is due,
            // leave in the same pass.
            ReadInbox(*lanes_[i]);
            FlushLane(*lanes_[i], from, due);
        },
        work);
    // A session's packets are all in one lane's list and in the order they were packed, so sending
    // lane after lane keeps the sequence numbers of a channel in order.
    for (auto& lane : lanes_) {
        for (const auto& o : lane->out)
            transport_.Send(o.peer, o.channel, std::span(lane->outBytes).subspan(o.offset, o.size));
        lane->out.clear();
        lane->outBytes.clear();
    }
    AdvanceSlots(due);
}

// Sends replies queued by the service thread after the lane pass. FlushSession empties the whole
// outbox, so relayed messages already waiting for such a session go along with the reply and their
// order is kept.
void RoomService::FlushUrgent() {
    for (auto& lane : lanes_) {
        for (auto peer : lane->urgentOutput)
            if (Session* s = index_.Find(peer); s && s->lane == lane->index) FlushSession(*s);
        lane->urgentOutput.clear();
    }
}

// Sends urgent sessions first, then the slots after from up to due. With from at 100, due at 102
// and five slots, lists 1 and 2 are flushed. A session sent as urgent may still be listed under
// its slot, where its empty outbox sends nothing.
void RoomService::FlushLane(Lane& lane, std::int64_t from, std::int64_t due) {
    for (auto peer : lane.urgentOutput)
        if (Session* s = index_.Find(peer); s && s->lane == lane.index) FlushSession(*s);
    lane.urgentOutput.clear();
    if (settings_.flushInterval <= 0) {
        for (int slot = 0; slot < kTickSlots; ++slot) FlushSlot(lane, slot);
        lane.packer.Clear();  // every outbox is empty now
        return;
    }
    for (int n = 0; from < due && n < kTickSlots; ++n) {
        FlushSlot(lane, static_cast<int>(++from % kTickSlots));
        // A full round of slots has emptied every outbox filled before the last
        // round began, so what was encoded then is no longer referred to.
        if (++lane.slotsSinceRetire == kTickSlots) {
            lane.slotsSinceRetire = 0;
            lane.packer.Retire();
        }
    }
}

void RoomService::FlushSlot(Lane& lane, int slot) {
    // A session that has moved to another lane since is flushed there.
    for (auto peer : lane.pendingOutput[slot])
        if (Session* s = index_.Find(peer); s && s->lane == lane.index) FlushSession(*s);
    lane.pendingOutput[slot].clear();
}

// Periodic work for the service thread. Expiring actors can leave rooms empty, so those are closed
// at the end, once the loop over the rooms is done.
void RoomService::Housekeeping() {
    ReportSuppressedLogs();
    cachedBytesTotal_ = 0;
    for (const auto& [code, r] : regions_)
        for (const auto& [name, room] : r.rooms) cachedBytesTotal_ += room->Cache().Bytes();
    DropSlowReceivers();
    // The peers are collected first and kicked afterwards, so the session map is not being walked
    // while Kick works. Sessions that are already closing may be listed too, but Kick returns at
    // once for them.
    std::vector<PeerId> silent;
    for (auto& [peer, s] : sessions_)
        if (!s.hello && now_ - s.openedAt > settings_.helloTimeout) silent.push_back(peer);
    for (auto peer : silent) Kick(sessions_.at(peer), Refusal::Timeout);
    for (auto& [code, r] : regions_)
        for (auto& [name, room] : r.rooms) room->Expire(now_);
    CloseEmptyRooms();
}

void RoomService::DropSlowReceivers() {
    std::vector<PeerId> slow;
    for (const auto& [peer, s] : sessions_)
        if (!s.closing && transport_.QueuedBytes(peer) > settings_.maxQueuedBytesPerReceiver)
            slow.push_back(peer);
    for (auto peer : slow) {
        // Buffering more for it would only grow the service; what waits is dropped with it.
        auto& s = sessions_.at(peer);
        PeerLog(ServiceLogLevel::Warning,
                "disconnecting " + PeerName(peer) + ": " + RefusalText(Refusal::ReceiverTooSlow));
        // From here on Route ignores whatever this peer still sends, and OnDisconnected writes no
        // second log line about it. Its actor may stay inactive in the room, so the player can
        // come back.
        s.closing = true;
        LeaveCurrentRoom(s, true);
        transport_.Drop(peer);
    }
}

// Packs both outboxes into packets and empties them. Pack reports how many messages it took: five
// waiting with three taken gives a second packet for the other two, under the next sequence
// number. Pack must take at least one message per call, or the loop would not end.
void RoomService::FlushSession(Session& s) {
    s.urgent = false;
    Lane& lane = LaneOf(s);
    for (std::size_t ch = 0; ch < kChannelCount; ++ch) {
        auto& box = s.outbox[ch];
        std::span<const EncodedMessage> rest(box);
        while (!rest.empty()) {
            std::size_t used = 0;
            auto bytes = lane.packer.Pack(++s.outSeq[ch], rest, settings_.packetTargetBytes, used);
            // The transport belongs to the service thread, so a lane copies the bytes aside and
            // LanePass sends them. The offset is taken before the bytes are appended, which makes
            // it the start of this packet.
            if (inLanes_) {
                lane.out.push_back({s.peer, static_cast<Channel>(ch), lane.outBytes.size(), bytes.size()});
                lane.outBytes.insert(lane.outBytes.end(), bytes.begin(), bytes.end());
            } else {
                transport_.Send(s.peer, static_cast<Channel>(ch), bytes);
            }
            ++lane.stats.packetsOut;
            rest = rest.subspan(used);
        }
        box.clear();
    }
}

// Must be called outside a lane pass, where Kick closes connections instead of recording them. The
// final flush pushes the Kicked notices out.
void RoomService::Shutdown() {
    std::vector<PeerId> peers;
    for (auto& [peer, s] : sessions_) peers.push_back(peer);
    for (auto peer : peers) Kick(sessions_.at(peer), Refusal::ServerShutdown);
    transport_.Flush();
}

void RoomService::OnConnected(PeerId peer) {
    Session s;
    s.peer = peer;
    s.openedAt = now_;
    s.limiter = RateLimiter(settings_.messagesPerSecond, settings_.messageBurst);
    s.bytes = RateLimiter(settings_.bytesPerSecond, settings_.byteBurst);
    // The index keeps a pointer to the stored session, so sessions_ must keep its elements at a
    // fixed address, and an entry has to leave the index before it leaves the map.
    auto& stored = sessions_.emplace(peer, std::move(s)).first->second;
    index_.Insert(peer, &stored);
    // The session is stored before this check because Kick needs it to send the reason. With a
    // limit of 100, connection 101 is turned away; it still counts until its disconnect event
    // arrives.
    if (sessions_.size() > settings_.maxConnections) {
        Kick(stored, Refusal::ServerFull);
        return;
    }
    PeerLog(ServiceLogLevel::Info, PeerName(peer) + " opened");
}

void RoomService::OnDisconnected(PeerId peer) {
    auto it = sessions_.find(peer);
    if (it == sessions_.end()) return;
    // A dropped connection keeps its actor inactive when the room allows rejoins.
    LeaveCurrentRoom(it->second, true);
    // The region is set only by a successful hello. Without this check, a connection that never
    // got that far could add a region to the map.
    if (it->second.hello) regions_[it->second.region].lobby.erase(peer);
    if (!it->second.closing) PeerLog(ServiceLogLevel::Info, PeerName(peer) + " closed");
    index_.Erase(peer);
    sessions_.erase(it);
}

// Closes a connection with a reason; a second call does nothing. The notice is sent and flushed
// before the session leaves its room and the transport disconnects, since nothing could be
// delivered after that.
void RoomService::Kick(Session& s, Refusal code) {
    if (s.closing) return;
    if (inLanes_) {
        // Leaving the room and closing the connection belong to the caller's thread.
        HandBack back;
        back.peer = s.peer;
        back.kick = code;
        LaneOf(s).handBacks.push_back(std::move(back));
        // Stops the lane from handling more of this session's messages; later packets are set
        // aside and then skipped, because the session is closing by the time they come up.
        s.handedBack = true;
        return;
    }
    PeerLog(ServiceLogLevel::Warning,
            "disconnecting " + PeerName(s.peer) + ": " + RefusalText(code));
    s.closing = true;
    Send(s.peer, Channel::Reliable, Kicked{code, RefusalText(code)});
    FlushSession(s);
    const PeerId peer = s.peer;
    // At shutdown actors are not kept inactive, as there will be no service to rejoin.
    LeaveCurrentRoom(s, code != Refusal::ServerShutdown);
    transport_.Disconnect(peer);
}

// The sender gets the reason for each violation, and the one that reaches the limit also ends the
// connection: with a limit of 3, the third is refused and then kicked.
void RoomService::Violation(Session& s, Refusal code, std::uint8_t op) {
    ++LaneOf(s).stats.violations;
    Refuse(s.peer, op, code);
    if (++s.violations >= settings_.maxViolations) Kick(s, code);
}

void RoomService::OnPacket(Session& s, Channel channel, const std::vector<std::uint8_t>& bytes) {
    ++LaneOf(s).stats.packetsIn;
    // Bound once on purpose: a join among the messages may move the session to another lane, while
    // the messages being handled stay in this lane's storage.
    ReadResult& r = LaneOf(s).read;
    PacketReader::Read(bytes, settings_.wire, r);
    if (!r.Ok()) {
        // A packet that verified has a trustworthy number: it counts as received, so one
        // refused message does not turn every later packet into an out-of-order one.
        auto& last = s.lastSeq[static_cast<int>(channel)];
        const bool numbered = r.error == ReadError::OverLimit || r.error == ReadError::UnknownBody;
        // If 7 was the last number and packet 8 holds an oversized message, 8 is refused but
        // counted, so packet 9 is still accepted.
        if (numbered && channel == Channel::Reliable && r.seq == last + 1) last = r.seq;
        const Refusal why = r.error == ReadError::UnknownBody ? Refusal::UnknownOperation
                            : r.error == ReadError::TooLarge  ? Refusal::PacketTooLarge
                                                              : Refusal::MalformedPacket;
        Violation(s, why);
        return;
    }
    // Each channel numbers its packets; a replayed or skipped one is refused.
    auto& last = s.lastSeq[static_cast<int>(channel)];
    // Reliable packets must follow without a gap. On the other channel only newer ones count:
    // after 10, packet 12 is taken and a late 11 is dropped without a violation, because loss and
    // reordering are normal there.
    if (channel == Channel::Reliable ? r.seq != last + 1 : r.seq <= last) {
        if (channel == Channel::Reliable) Violation(s, Refusal::ReplayedPacket);
        return;
    }
    // Recorded before the byte limit is checked, so a packet dropped for its size in bytes does
    // not make the next one look skipped.
    last = r.seq;
    if (OverByteRate(s, bytes.size())) return;
    HandleMessages(s, r.messages);
}

// Handles the messages in order and may move out of them, so a span is good for one call.
void RoomService::HandleMessages(Session& s, std::span<Message> messages) {
    for (std::size_t i = 0; i < messages.size(); ++i) {
        auto& m = messages[i];
        // Checked for each message, because the one before it may have closed the session or
        // handed it back.
        if (s.closing || s.handedBack) return;
        // This comes before the rate limiter, so a message that is handed back is charged once,
        // when it finally runs.
        if (inLanes_ && !LaneSafe(m)) {
            // The rest of the packet, and what follows it this update, runs after the lanes.
            HandBack back;
            back.peer = s.peer;
            back.messages.assign(std::make_move_iterator(messages.begin() + i),
                                 std::make_move_iterator(messages.end()));
            LaneOf(s).handBacks.push_back(std::move(back));
            s.handedBack = true;
            return;
        }
        if (!s.limiter.Allow(now_)) {
            ++LaneOf(s).stats.rateLimited;
            // Exceeding the rate drops messages; far exceeding it ends the connection. With 50
            // messages a second and a factor of 4, the kick comes once more than 200 have been
            // dropped within the second.
            if (s.limiter.DroppedThisSecond() >
                settings_.messagesPerSecond * settings_.floodKickFactor) {
                Kick(s, Refusal::RateLimited);
                return;
            }
            // At most one refusal a second is sent for this, so a flood does not produce an equal
            // flood of replies.
            if (now_ - s.lastRateRefusal >= 1.0) {
                s.lastRateRefusal = now_;
                Refuse(s.peer, OpCode(m), Refusal::RateLimited);
            }
            continue;
        }
        ++LaneOf(s).stats.messagesIn;
        Dispatch(s, m);
    }
}

// Returns true when the whole packet must be dropped. It follows the same pattern as the message
// limit: a refusal at most once a second, and a kick for a heavy flood. The op is 0 because no
// single message is to blame.
bool RoomService::OverByteRate(Session& s, std::size_t bytes) {
    if (s.bytes.Allow(now_, static_cast<double>(bytes))) return false;
    ++LaneOf(s).stats.rateLimited;
    if (s.bytes.DroppedThisSecond() > settings_.bytesPerSecond * settings_.floodKickFactor) {
        Kick(s, Refusal::RateLimited);
    } else if (now_ - s.lastByteRefusal >= 1.0) {
        s.lastByteRefusal = now_;
        Refuse(s.peer, 0, Refusal::RateLimited);
    }
    return true;
}

template <typename Op>
void RoomService::InRoom(Session& s, Op&& op) {
    if (!s.room) return;
    op(*s.room, s.actor);
}

void RoomService::Dispatch(Session& s, Message& m) {
    const std::uint8_t op = OpCode(m);
    // The rest of the service relies on this check: s.region is meaningful only after the hello.
    // Bye is let through so that a client can leave at any point.
    if (!s.hello && !std::holds_alternative<Hello>(m) && !std::holds_alternative<Bye>(m)) {
        Violation(s, Refusal::NotConnected, op);
        return;
    }
    // Answers with a refusal itself, so callers simply return when it gives false.
    auto needRoom = [&]() {
        if (s.room) return true;
        Refuse(s.peer, op, Refusal::NotInRoom);
        return false;
    };
    std::visit(
        [&](auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, Hello>) {
                OnHello(s, x);
            } else if constexpr (std::is_same_v<T, JoinLobby>) {
                OnJoinLobby(s);
            } else if constexpr (std::is_same_v<T, LeaveLobby>) {
                s.inLobby = false;
                regions_[s.region].lobby.erase(s.peer);
            } else if constexpr (std::is_same_v<T, GetRoomList>) {
                SendRoomList(s);
            } else if constexpr (std::is_same_v<T, CreateRoom>) {
                OnCreateRoom(s, x);
            } else if constexpr (std::is_same_v<T, JoinRoom>) {
                OnJoinRoom(s, x);
            } else if constexpr (std::is_same_v<T, RejoinRoom>) {
                OnRejoinRoom(s, x);
            } else if constexpr (std::is_same_v<T, LeaveRoom>) {
                if (!needRoom()) return;
                LeaveCurrentRoom(s, x.becomeInactive);
                Send(s.peer, Channel::Reliable, RoomLeft{});
            } else if constexpr (std::is_same_v<T, Ping>) {
                // Echoes the client's own time beside the service's, which is that of the current
                // update's start and not the exact moment of handling.
                Send(s.peer, Channel::Reliable, Pong{x.clientTime, now_});
            } else if constexpr (std::is_same_v<T, Bye>) {
                // A chosen goodbye gets no notice and does not keep the actor inactive, unlike a
                // connection that drops.
                s.closing = true;
                LeaveCurrentRoom(s, false);
                transport_.Disconnect(s.peer);
            } else if constexpr (std::is_same_v<T, SetNickname>) {
                // Kept on the session even outside a room, as the next join passes it on to the
                // room.
                s.nickname = x.nickname;
                if (s.room) s.room->Handle(s.actor, x);
            } else if constexpr (std::is_same_v<T, State>) {
                // Behind, the states being read are the oldest in the system: they go,
                // reliable traffic stays, and the backlog drains within milliseconds.
                if (transport_.Backlogged()) {
                    ++LaneOf(s).stats.shed;
                    return;
                }
                if (s.room) s.room->Handle(s.actor, std::move(x));  // late states just drop
            } else if constexpr (std::is_same_v<T, SetRoomProperty> ||
                                 std::is_same_v<T, SetPlayerProperty> ||
                                 std::is_same_v<T, AddToProperty> ||
                                 std::is_same_v<T, SetPropertyIfEqual> ||
                                 std::is_same_v<T, SetMaster> || std::is_same_v<T, SetRoomFlags> ||
                                 std::is_same_v<T, Rpc> || std::is_same_v<T, Instantiate> ||
                                 std::is_same_v<T, Destroy>) {
                if (!needRoom()) return;
                s.room->Handle(s.actor, x);
            } else {
                // Events of the service are not operations a client may send.
                Violation(s, Refusal::UnknownOperation, op);
            }
        },
        m);
}

void RoomService::OnHello(Session& s, const Hello& m) {
    if (s.hello) {
        Refuse(s.peer, OpCodeOf<Hello>(), Refusal::AlreadyConnected);
        return;
    }
    const auto& versions = settings_.gameVersions;
    // An empty list of versions accepts every client.
    if (!versions.empty() &&
        std::find(versions.begin(), versions.end(), m.gameVersion) == versions.end()) {
        Kick(s, Refusal::WrongGameVersion);
        return;
    }
    if (!regions_.count(m.region)) {
        Kick(s, Refusal::UnknownRegion);
        return;
    }
    // Set only after the checks have passed, so a session with hello set has a region that exists
    // in the map.
    s.hello = true;
    s.region = m.region;
    s.nickname = m.nickname;
    PeerLog(ServiceLogLevel::Info, PeerName(s.peer) + " connected: version " +
                                       LogQuoted(m.gameVersion) + ", region " +
                                       RegionName(m.region).value_or("?"));
    Send(s.peer, Channel::Reliable, Welcome{now_, m.region, settings_.sendRate});
}

// The confirmation goes out before the list. The list obeys the same interval as a plain request,
// so a client that rejoins the lobby too soon gets a refusal for the list but is still in the
// lobby for later pushes.
void RoomService::OnJoinLobby(Session& s) {
    if (s.room) {
        Refuse(s.peer, OpCodeOf<JoinLobby>(), Refusal::AlreadyInRoom);
        return;
    }
    s.inLobby = true;
    auto& r = regions_[s.region];
    r.lobby.insert(s.peer);
    Send(s.peer, Channel::Reliable, LobbyJoined{});
    SendRoomList(s);
}

// A list is thousands of times the bytes of its request: one per interval per connection.
void RoomService::SendRoomList(Session& s) {
    if (now_ - s.lastRoomList < settings_.roomListRequestInterval) {
        Refuse(s.peer, OpCodeOf<GetRoomList>(), Refusal::RateLimited);
        return;
    }
    s.lastRoomList = now_;
    for (auto& page : FullList(regions_[s.region])) Send(s.peer, Channel::Reliable, page);
}

std::vector<RoomList> RoomService::FullList(const RegionState& r) const {
    std::vector<RoomInfo> rooms;
    for (const auto& [name, room] : r.rooms)
        if (room->Visible()) rooms.push_back(room->Info());
    return Pages(std::move(rooms), true);
}

// Splits a list by estimated bytes and by room count. There is at least one page, so an empty full
// list still tells the client that there are no rooms. Only the first page carries the full flag;
// the others must add to it rather than replace it.
std::vector<RoomList> RoomService::Pages(std::vector<RoomInfo> rooms, bool full) const {
    // Each page stays far below what a client reads in one packet, in bytes and in rooms.
    const std::size_t maxRooms = std::max<std::size_t>(settings_.wire.maxRoomsPerList, 1);
    std::vector<RoomList> pages(1, RoomList{full, {}});
    std::size_t bytes = 0;
    for (auto& info : rooms) {
        std::size_t entry = info.name.size() + 32;
        for (const auto& p : info.properties)
            entry += p.key.size() + 16 + EncodedValueBytes(p.value);
        auto& page = pages.back();
        // A room larger than the limit still gets a page of its own, since an empty page takes
        // whatever comes. With a limit of 1000, entries of 600, 500 and 300 give one page of 600
        // and one of 800.
        if (!page.rooms.empty() &&
            (bytes + entry > settings_.roomListPageBytes || page.rooms.size() >= maxRooms)) {
            pages.push_back(RoomList{false, {}});
            bytes = 0;
        }
        bytes += entry;
        // Asks for the last page again, because the push above may have invalidated the page
        // reference.
        pages.back().rooms.push_back(std::move(info));
    }
    return pages;
}

// Sends lobby members what changed since the last push. Changes are collected and their marks
// cleared even when a lobby is empty, as someone who enters later asks for the full list. A room
// that has become hidden is reported as removed.
void RoomService::PushRoomLists() {
    for (auto& [code, r] : regions_) {
        RoomList changes{false, {}};
        for (const auto& name : r.removed)
            changes.rooms.push_back({name, 0, 0, false, false, true, {}});
        r.removed.clear();
        for (auto& [name, room] : r.rooms) {
            if (!room->lobbyDirty) continue;
            room->lobbyDirty = false;
            RoomInfo info = room->Info();
            info.removed = !room->Visible();
            changes.rooms.push_back(std::move(info));
        }
        if (changes.rooms.empty() || r.lobby.empty()) continue;
        for (const auto& page : Pages(std::move(changes.rooms), false)) {
            // Encoded once per lane: each session's outbox refers to its own lane's encoder.
            std::vector<std::optional<EncodedMessage>> encoded(lanes_.size());
            for (auto peer : r.lobby) {
                Session* s = index_.Find(peer);
                if (!s) continue;
                auto& e = encoded[s->lane];
                if (!e) e = LaneOf(*s).packer.Add(page);
                Queue(*s, Channel::Reliable, *e);
            }
        }
    }
}

// The first check that fails gives the reason. A name must be unique within its region, and the
// connection's own limit counts the rooms it made that are still open.
void RoomService::OnCreateRoom(Session& s, const CreateRoom& m) {
    const auto op = OpCodeOf<CreateRoom>();
    auto& r = regions_[s.region];
    Refusal why = Refusal::None;
    if (s.room)
        why = Refusal::AlreadyInRoom;
    else if (!IsCleanName(m.name))  // empty, control characters or not UTF-8
        why = Refusal::InvalidRoomName;
    else if (r.rooms.count(m.name))
        why = Refusal::RoomExists;
    else if (r.rooms.size() >= settings_.maxRoomsPerRegion ||
             RoomsMadeBy(s.peer) >= settings_.maxRoomsPerConnection)
        why = Refusal::TooManyRooms;
    if (why != Refusal::None) {
        Refuse(s.peer, op, why);
        return;
    }
    // A new room goes to the lane with the fewest.
    Lane* lane = lanes_.front().get();
    // The strict comparison keeps the earlier lane on a tie: with 3, 2 and 2 rooms, the second
    // lane is chosen.
    for (auto& l : lanes_)
        if (l->rooms < lane->rooms) lane = l.get();
    // The room is built before its sizes are checked, because it measures them itself. If it is
    // refused it is destroyed on return, and no counter has been touched yet.
    auto room = std::make_unique<Room>(*lane, m.name, m.options);
    room->lane = lane->index;
    if (room->LobbyBytes() > settings_.maxLobbyBytesPerRoom ||
        room->PropertyBytesTotal() > settings_.maxPropertyBytes) {
        Refuse(s.peer, op, Refusal::InvalidArgument);
        return;
    }
    room->creator = s.peer;
    ++lane->rooms;
    ++roomsMadeBy_[s.peer];
    Room& stored = *r.rooms.emplace(m.name, std::move(room)).first->second;
    r.removed.erase(m.name);
    PeerLog(ServiceLogLevel::Info, "room " + LogQuoted(m.name) + " created in " +
                                       RegionName(s.region).value_or("?") + " by " +
                                       PeerName(s.peer));
    MoveToLane(s, stored.lane);
    // Join runs before EnterRoom sets s.room, so relayed messages it queues for the newcomer are
    // filed under slot 0 rather than the actor's slot.
    EnterRoom(s, stored, stored.Join(s.peer, s.nickname, true));
}

// A null result means the refusal has already been sent, so callers just return.
Room* RoomService::RoomToEnter(Session& s, std::uint8_t op, const std::string& name) {
    if (s.room) {
        Refuse(s.peer, op, Refusal::AlreadyInRoom);
        return nullptr;
    }
    auto& rooms = regions_[s.region].rooms;
    auto it = rooms.find(name);
    if (it == rooms.end()) {
        Refuse(s.peer, op, Refusal::RoomNotFound);
        return nullptr;
    }
    return it->second.get();
}

void RoomService::OnJoinRoom(Session& s, const JoinRoom& m) {
    const auto op = OpCodeOf<JoinRoom>();
    Room* room = RoomToEnter(s, op, m.name);
    if (!room) return;
    if (auto why = room->CanJoin(m.password); why != Refusal::None) {
        Refuse(s.peer, op, why);
        return;
    }
    // Done only after CanJoin has agreed, so a refused session stays on its lane.
    MoveToLane(s, room->lane);
    EnterRoom(s, *room, room->Join(s.peer, s.nickname, false));
}

void RoomService::OnRejoinRoom(Session& s, const RejoinRoom& m) {
    const auto op = OpCodeOf<RejoinRoom>();
    Room* room = RoomToEnter(s, op, m.name);
    if (!room) return;
    // Rejoin both checks the token and enters the room, so the move has to come first. A refused
    // session merely stays on the new lane, which has no effect until it enters a room.
    MoveToLane(s, room->lane);
    if (auto why = room->Rejoin(s.peer, m.actor, m.token); why != Refusal::None) {
        Refuse(s.peer, op, why);
        return;
    }
    EnterRoom(s, *room, m.actor);
}

// The session holds a plain pointer; the region owns the room. LeaveCurrentRoom must clear it
// before the room can be destroyed.
void RoomService::EnterRoom(Session& s, Room& room, std::int32_t actor) {
    s.room = &room;
    s.actor = actor;
    // Being in a room takes a connection out of the lobby.
    s.inLobby = false;
    regions_[s.region].lobby.erase(s.peer);
}

// Does nothing outside a room. For the service thread only, since it may close rooms on any lane.
// The pointer is cleared before CloseEmptyRooms, which may destroy the very room just left.
void RoomService::LeaveCurrentRoom(Session& s, bool becomeInactive) {
    if (!s.room) return;
    Room* room = s.room;
    room->Leave(s.actor, becomeInactive);
    s.room = nullptr;
    s.actor = 0;
    if (room->Empty()) CloseEmptyRooms();
}

// Undoes the bookkeeping of OnCreateRoom for each empty room. The counts and the name are read
// before the erase, which destroys the room and yields the next iterator. The name is noted as
// removed for the next lobby push.
void RoomService::CloseEmptyRooms() {
    for (auto& [code, r] : regions_) {
        for (auto it = r.rooms.begin(); it != r.rooms.end();) {
            if (!it->second->Empty()) {
                ++it;
                continue;
            }
            stats_.relayed += it->second->relayed;
            --lanes_[it->second->lane]->rooms;
            if (auto made = roomsMadeBy_.find(it->second->creator); made != roomsMadeBy_.end())
                if (--made->second == 0) roomsMadeBy_.erase(made);
            PeerLog(ServiceLogLevel::Info, "room " + LogQuoted(it->first) + " closed");
            r.removed.insert(it->first);
            it = r.rooms.erase(it);
        }
    }
}

}  // namespace vx::net
