// Simulated network: delays, losses, duplicates, reordering and partitions by seed.
#include "net/transport/InProcessNetwork.h"

#include <algorithm>
#include <limits>

#include "net/transport/InProcessEndpoint.h"

namespace vx::net {
namespace {

// Simulates links between endpoints by fixing each datagram's fate when it is sent and acting on
// it when the clock moves. SendFrame holds, drops or queues a frame with a due time, and AdvanceTo
// ends connections cut for too long, then passes due datagrams to Deliver, which raises endpoint
// events and may send replies through SendFrame again. Connection ids tie the steps together: once
// CloseConnection erases one, frames still queued for it are ignored on arrival. Cuts and held
// datagrams are keyed by the ordered address pair, while conditions apply per direction.
std::pair<std::string, std::string> Normalised(const std::string& a, const std::string& b) {
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
}

// Bounds the resend loop: at loss 1.0 every draw is below the loss, so a reliable datagram gets 20
// delays and then arrives.
constexpr int kMaxResends = 20;

}  // namespace

InProcessNetwork::InProcessNetwork(std::uint64_t seed) : rng_(seed) {}

InProcessNetwork::~InProcessNetwork() = default;

std::unique_ptr<InProcessEndpoint> InProcessNetwork::CreateEndpoint(const std::string& address) {
    auto ep = std::make_unique<InProcessEndpoint>(*this, address);
    // Binding an address again replaces the earlier pointer; the caller owns the endpoint, the map
    // only refers to it.
    endpoints_[address] = ep.get();
    return ep;
}

void InProcessNetwork::SetConditions(const std::string& from, const std::string& to,
                                     const LinkConditions& c) {
    conditions_[{from, to}] = c;
}

const LinkConditions& InProcessNetwork::ConditionsFor(const std::string& from,
                                                      const std::string& to) const {
    auto it = conditions_.find({from, to});
    return it == conditions_.end() ? defaults_ : it->second;
}

void InProcessNetwork::Partition(const std::string& a, const std::string& b, bool cut) {
    auto link = Normalised(a, b);
    if (cut) {
        // emplace leaves an existing entry alone, so cutting at 2 s and again at 4 s still times
        // out from 2 s.
        cuts_.emplace(link, now_);
        return;
    }
    // The cut must go first, or SendFrame would find the link still cut and hold the same
    // datagrams again.
    cuts_.erase(link);
    // Held reliable datagrams go out again in the order they were sent.
    auto held = std::move(held_[link]);
    held_.erase(link);
    for (auto& d : held) {
        auto it = connections_.find(d.conn);
        if (it == connections_.end()) continue;
        SendFrame(d.conn, d.toAcceptor, d.frame, d.channel, std::move(d.payload));
    }
}

bool InProcessNetwork::IsCut(const std::string& a, const std::string& b) const {
    return cuts_.count(Normalised(a, b)) > 0;
}

std::uint64_t InProcessNetwork::OpenConnection(const std::string& from, const std::string& to,
                                               PeerId fromPeer) {
    const auto id = nextConn_++;
    Connection c;
    c.initiator = from;
    c.acceptor = to;
    c.initiatorPeer = fromPeer;
    connections_[id] = c;
    // The acceptor's peer id stays kNoPeer until this request is delivered.
    SendFrame(id, true, Frame::ConnectRequest, Channel::Reliable, {});
    return id;
}

void InProcessNetwork::SendFrame(std::uint64_t conn, bool toAcceptor, Frame frame, Channel channel,
                                 std::vector<std::uint8_t> payload) {
    auto it = connections_.find(conn);
    if (it == connections_.end()) return;
    auto& c = it->second;
    const auto& from = toAcceptor ? c.initiator : c.acceptor;
    const auto& to = toAcceptor ? c.acceptor : c.initiator;
    const auto& cond = ConditionsFor(from, to);
    const int dir = toAcceptor ? 1 : 0;
    ++stats_.datagrams;

    Datagram d;
    d.conn = conn;
    d.toAcceptor = toAcceptor;
    d.frame = frame;
    d.channel = channel;
    d.payload = std::move(payload);
    d.order = nextOrder_++;
    double delay = cond.latency + cond.jitter * Draw();

    // Handshake and close frames are reliable whatever channel they carry; only Data can be lost
    // for good.
    const bool reliable = frame != Frame::Data || channel == Channel::Reliable;
    if (reliable) {
        if (IsCut(from, to)) {
            held_[Normalised(from, to)].push_back(std::move(d));
            return;
        }
        // A latency of 0.1 s costs 0.22 s per resend; with no latency the floor of 0.05 s applies.
        const double resend = std::max(0.05, 2 * cond.latency + 0.02);
        for (int i = 0; i < kMaxResends && cond.loss > 0 && Draw() < cond.loss; ++i) {
            delay += resend;
            ++stats_.resent;
        }
        // Never due before the previous reliable datagram in this direction: if that one is due at
        // 1.3 and this one works out at 1.1, it becomes 1.3 and the lower order number still goes
        // first.
        d.due = std::max(now_ + delay, c.lastReliableDue[dir]);
        c.lastReliableDue[dir] = d.due;
        inFlight_.push(std::move(d));
        return;
    }

    // Numbered before the loss draw, so a lost datagram leaves a gap, which the receiver accepts.
    d.seq = ++c.unreliableSeq[dir];
    if (IsCut(from, to) || (cond.loss > 0 && Draw() < cond.loss)) {
        ++stats_.lost;
        return;
    }
    if (cond.reorder > 0 && Draw() < cond.reorder) {
        delay += cond.reorderDelay;
        ++stats_.reordered;
    }
    d.due = now_ + delay;
    if (cond.duplicate > 0 && Draw() < cond.duplicate) {
        // The copy keeps the sequence number, so whichever arrives second is discarded as late. It
        // draws its own jitter and skips any reorder delay, so it may overtake the original.
        Datagram copy = d;
        copy.order = nextOrder_++;
        copy.due = now_ + cond.latency + cond.jitter * Draw();
        ++stats_.duplicated;
        inFlight_.push(std::move(copy));
    }
    inFlight_.push(std::move(d));
}

void InProcessNetwork::AdvanceTo(double now) {
    now_ = std::max(now_, now);
    // Runs before delivery, so datagrams due in this same step on a timed-out link find their
    // connection gone.
    ExpirePartitions();
    // Replies sent while delivering join this loop if already due, so with zero delay a whole
    // handshake completes in one call. Their delay counts from the new now_, not from the due time
    // of the datagram they answer.
    while (!inFlight_.empty() && inFlight_.top().due <= now_) {
        Datagram d = inFlight_.top();
        inFlight_.pop();
        Deliver(std::move(d));
    }
}

void InProcessNetwork::ExpirePartitions() {
    for (auto& [link, since] : cuts_) {
        if (now_ - since < timeout_) continue;
        // Ids are collected first because CloseConnection erases from the map being walked.
        std::vector<std::uint64_t> doomed;
        for (const auto& [id, c] : connections_)
            if (Normalised(c.initiator, c.acceptor) == link) doomed.push_back(id);
        for (auto id : doomed) CloseConnection(id, true, true);
        held_.erase(link);
        // The cut stays in force and its timer restarts: with a cut at 2 s and a 5 s timeout,
        // connections opened after the expiry at 7 s last until 12 s.
        since = now_;
    }
}

void InProcessNetwork::Deliver(Datagram d) {
    auto cit = connections_.find(d.conn);
    if (cit == connections_.end()) return;
    auto& c = cit->second;
    const auto& to = d.toAcceptor ? c.acceptor : c.initiator;
    auto eit = endpoints_.find(to);
    if (eit == endpoints_.end()) {
        // Nobody is bound there, so the initiator is told its attempt ended; other frames just
        // vanish.
        if (d.frame == Frame::ConnectRequest) CloseConnection(d.conn, true, false);
        return;
    }
    InProcessEndpoint& ep = *eit->second;
    switch (d.frame) {
        case Frame::ConnectRequest: {
            const PeerId peer = ep.AddPeer(d.conn, false, c.initiator);
            c.acceptorPeer = peer;
            ep.peers_[peer].connected = true;
            ep.Push({TransportEvent::Kind::Connected, peer, Channel::Reliable, {}});
            SendFrame(d.conn, false, Frame::ConnectAccept, Channel::Reliable, {});
            return;
        }
        case Frame::ConnectAccept: {
            auto pit = ep.peers_.find(c.initiatorPeer);
            if (pit == ep.peers_.end()) return;
            pit->second.connected = true;
            ep.Push({TransportEvent::Kind::Connected, c.initiatorPeer, Channel::Reliable, {}});
            return;
        }
        case Frame::Data: {
            const PeerId peer = d.toAcceptor ? c.acceptorPeer : c.initiatorPeer;
            auto pit = ep.peers_.find(peer);
            // Unreliable data can overtake the ConnectAccept and is dropped until the peer is
            // connected.
            if (pit == ep.peers_.end() || !pit->second.connected) return;
            if (d.channel == Channel::Unreliable) {
                if (d.seq <= pit->second.lastUnreliable) {
                    ++ep.droppedLate_;
                    return;
                }
                pit->second.lastUnreliable = d.seq;
            }
            ++stats_.delivered;
            ++ep.stats_.packetsReceived;
            ep.stats_.bytesReceived += d.payload.size();
            ep.Push({TransportEvent::Kind::Received, peer, d.channel, std::move(d.payload)});
            return;
        }
        case Frame::Close:
            // Only the side receiving the Close gets an event, not the one that sent it.
            CloseConnection(d.conn, !d.toAcceptor, d.toAcceptor);
            return;
    }
}

void InProcessNetwork::CloseConnection(std::uint64_t conn, bool notifyInitiator,
                                       bool notifyAcceptor) {
    auto cit = connections_.find(conn);
    if (cit == connections_.end()) return;
    // Copied because the erase below destroys the entry while both ends still need its addresses
    // and peer ids.
    const Connection c = cit->second;
    connections_.erase(cit);
    auto close = [&](const std::string& addr, PeerId peer, bool notify) {
        auto eit = endpoints_.find(addr);
        if (eit == endpoints_.end()) return;
        auto& peers = eit->second->peers_;
        auto pit = peers.find(peer);
        // The address may be bound to a different endpoint by now, so the peer must belong to this
        // very connection.
        if (pit == peers.end() || pit->second.conn != conn) return;
        peers.erase(pit);
        if (notify)
            eit->second->Push({TransportEvent::Kind::Disconnected, peer, Channel::Reliable, {}});
    };
    close(c.initiator, c.initiatorPeer, notifyInitiator);
    close(c.acceptor, c.acceptorPeer, notifyAcceptor);
}

void InProcessNetwork::Detach(const std::string& address, const InProcessEndpoint* self) {
    // A closing endpoint says goodbye on every connection it still has.
    for (const auto& [id, c] : connections_) {
        // SendFrame never adds or removes connections, so this loop stays valid; each entry lasts
        // until its Close is delivered or the link times out.
        if (c.initiator == address) SendFrame(id, true, Frame::Close, Channel::Reliable, {});
        if (c.acceptor == address) SendFrame(id, false, Frame::Close, Channel::Reliable, {});
    }
    auto it = endpoints_.find(address);
    // A newer endpoint may have taken the address, and its binding must survive.
    if (it != endpoints_.end() && it->second == self) endpoints_.erase(it);
}

}  // namespace vx::net
