// Port set: peer ids mapped to their host, one poll() over all sockets.
#include "net/transport/EnetPortSet.h"

#include <poll.h>

#include <algorithm>
#include <chrono>

namespace vx::net {

// Opens one host per port, in order, since later shared hosts need the first one's port. If one
// fails, null is returned and the hosts opened so far go with the set; error is left to the host
// that failed.
std::unique_ptr<EnetPortSet> EnetPortSet::Open(const EnetOptions& options, std::size_t ports,
                                               std::string* error) {
    ports = std::clamp<std::size_t>(ports, 1, kMaxPorts);
    std::unique_ptr<EnetPortSet> set(new EnetPortSet());
    // A single port has nothing to share, so reusePort is switched off for it and no pool is made.
    const bool shared = options.reusePort && ports > 1;
    for (std::size_t i = 0; i < ports; ++i) {
        EnetOptions o = options;
        o.reusePort = shared;
        // Rounded up so the hosts together hold at least maxPeers: 100 peers on 8 ports give 13
        // each, 104 in all.
        o.maxPeers = (options.maxPeers + ports - 1) / ports;
        // The kernel spreads a shared port's senders by address and port, so all the
        // sessions of one client socket land on the same host: any host may have to hold
        // them all. Slots in reserve cost memory only, as ENet walks just its window of
        // them; the service still holds the connections to its own limit.
        if (shared) o.maxPeers = std::min<std::size_t>(options.maxPeers, 4095);
        // Shared hosts take the port the first one really got, which matters when options.port is
        // 0 and the system picks it. Hosts that don't share ask for a free port each, so only the
        // first has the configured one.
        if (i > 0) o.port = shared ? set->hosts_[0]->BoundPort() : 0;
        auto host = EnetTransport::Open(o, error);
        if (!host) return nullptr;
        set->hosts_.push_back(std::move(host));
    }
    if (shared) set->pool_ = std::make_unique<PassPool>(ports);
    return set;
}

// The low four bits of a peer id are the index of its host: an id ending in hex 5 belongs to
// hosts_[5]. An index past the hosts gives null, which the callers treat as a peer that isn't
// there: sends are ignored and queries return 0.
EnetTransport* EnetPortSet::HostOf(PeerId peer) const {
    const std::size_t index = peer & 0xF;
    return index < hosts_.size() ? hosts_[index].get() : nullptr;
}

// Outgoing connections all leave from the first host, hence index 0 in the id.
PeerId EnetPortSet::Connect(const std::string& address) {
    return Encode(hosts_[0]->Connect(address), 0);
}

void EnetPortSet::Send(PeerId peer, Channel channel, std::span<const std::uint8_t> data) {
    if (auto* h = HostOf(peer)) h->Send(Local(peer), channel, data);
}

std::size_t EnetPortSet::QueuedBytes(PeerId peer) const {
    auto* h = HostOf(peer);
    return h ? h->QueuedBytes(Local(peer)) : 0;
}

void EnetPortSet::Drop(PeerId peer) {
    if (auto* h = HostOf(peer)) h->Drop(Local(peer));
}

void EnetPortSet::Disconnect(PeerId peer) {
    if (auto* h = HostOf(peer)) h->Disconnect(Local(peer));
}

// Takes one event per call and starts each call at the host after the last one tried, so a busy
// host can't starve the others. False means that every host was asked once and had nothing.
bool EnetPortSet::Poll(TransportEvent& out) {
    for (std::size_t tried = 0; tried < hosts_.size(); ++tried) {
        const std::size_t i = next_;
        next_ = (next_ + 1) % hosts_.size();
        if (hosts_[i]->Poll(out)) {
            // The host knows only its own peer number; without the index added, a later Send would
            // go to the wrong host.
            out.peer = Encode(out.peer, i);
            return true;
        }
    }
    return false;
}

void EnetPortSet::Flush() {
    // The sends are most of a busy service's cost: with a pool, each host's go out on
    // a thread of its own while the service waits, so no host is touched twice at once.
    if (pool_) {
        // Index i reaches only hosts_[i], so the pool's threads share no host between them.
        pool_->Run([this](std::size_t i) { hosts_[i]->Flush(); });
        return;
    }
    for (auto& h : hosts_) h->Flush();
}

double EnetPortSet::RoundTripMs(PeerId peer) const {
    auto* h = HostOf(peer);
    return h ? h->RoundTripMs(Local(peer)) : 0.0;
}

// The times are sums over hosts, so with a pool they can exceed the time that passed: four hosts
// flushing at once for 1 ms each add 4 ms.
TransportStats EnetPortSet::Stats() const {
    TransportStats total;
    for (const auto& h : hosts_) {
        const auto s = h->Stats();
        total.packetsSent += s.packetsSent;
        total.packetsReceived += s.packetsReceived;
        total.bytesSent += s.bytesSent;
        total.bytesReceived += s.bytesReceived;
        total.datagramsSent += s.datagramsSent;
        total.datagramsReceived += s.datagramsReceived;
        total.wireBytesReceived += s.wireBytesReceived;
        total.waitSeconds += s.waitSeconds;
        total.readSeconds += s.readSeconds;
        total.flushSeconds += s.flushSeconds;
        total.kernelDrops += s.kernelDrops;
        // The one figure that isn't added up: the longest among the hosts.
        total.lastReadWait = std::max(total.lastReadWait, s.lastReadWait);
    }
    // Time spent in this class's own poll, which no host counts, since the hosts are then called
    // with a zero timeout.
    total.waitSeconds += waitSeconds_;
    return total;
}

bool EnetPortSet::HasPending() const {
    return std::any_of(hosts_.begin(), hosts_.end(), [](const auto& h) { return h->HasPending(); });
}

bool EnetPortSet::Backlogged() const {
    return std::any_of(hosts_.begin(), hosts_.end(), [](const auto& h) { return h->Backlogged(); });
}

// One entry per host, so a shared port appears as many times as there are hosts.
std::vector<std::uint16_t> EnetPortSet::Ports() const {
    std::vector<std::uint16_t> out;
    for (const auto& h : hosts_) out.push_back(h->BoundPort());
    return out;
}

// The largest figure of any one host, not a sum, unlike ActivePeers.
std::size_t EnetPortSet::WalkedPeers() const {
    std::size_t most = 0;
    for (const auto& h : hosts_) most = std::max(most, h->WalkedPeers());
    return most;
}

std::size_t EnetPortSet::ActivePeers() const {
    std::size_t n = 0;
    for (const auto& h : hosts_) n += h->ActivePeers();
    return n;
}

// With several hosts, the blocking is done once over all their sockets, and each host is then
// called with no timeout of its own. Letting each host block in turn would leave the others'
// traffic waiting.
void EnetPortSet::Wait(std::uint32_t timeoutMs) {
    // A lone host does its own blocking and its own timing, so waitSeconds_ stays untouched.
    if (hosts_.size() == 1) {
        hosts_[0]->Wait(timeoutMs);
        return;
    }
    bool pending = false;
    std::vector<pollfd> fds;
    for (const auto& h : hosts_) {
        pending = pending || h->HasPending();
        fds.push_back({h->SocketFd(), POLLIN, 0});
    }
    // Events already waiting in a host would not wake the poll, so it is skipped and they are not
    // held up for the timeout.
    if (!pending && timeoutMs > 0) {
        const auto begin = std::chrono::steady_clock::now();
        ::poll(fds.data(), fds.size(), static_cast<int>(timeoutMs));
        waitSeconds_ +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    // Which sockets became readable is not looked at: every host gets its turn, also after a
    // timeout.
    if (pool_) {
        pool_->Run([this](std::size_t i) { hosts_[i]->Wait(0); });
        return;
    }
    for (auto& h : hosts_) h->Wait(0);
}

HandshakeStats EnetPortSet::Handshakes() const {
    HandshakeStats sum;
    for (const auto& h : hosts_) {
        const auto& s = h->Handshakes();
        sum.cookiesSent += s.cookiesSent;
        sum.badCookie += s.badCookie;
        sum.overLimit += s.overLimit;
        sum.malformed += s.malformed;
        sum.timedOut += s.timedOut;
    }
    return sum;
}

SocketBatch::Counters EnetPortSet::BatchCounters() const {
    SocketBatch::Counters sum;
    for (const auto& h : hosts_) {
        const auto c = h->BatchCounters();
        sum.sendCalls += c.sendCalls;
        sum.receiveCalls += c.receiveCalls;
        sum.dropped += c.dropped;
        // Kinds are added slot by slot, so each total still belongs to one kind of datagram across
        // all hosts.
        for (std::size_t k = 0; k < kWireKinds; ++k) {
            sum.sentKinds[k] += c.sentKinds[k];
            sum.receivedKinds[k] += c.receivedKinds[k];
        }
    }
    return sum;
}

}  // namespace vx::net
