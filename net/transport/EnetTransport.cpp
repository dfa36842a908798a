// ENet host wrapper: peers get small ids, events are queued for Poll.
#include "net/transport/EnetTransport.h"

#include <enet/enet.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace vx::net {
namespace {

// ENet shrinks a peer's window and drops unreliable packets when its round trip
// wavers; a game streaming small states wants neither, so the throttle stays open.
// Only once connected: the setting travels to the other side as a command.
void OpenThrottle(ENetPeer* peer) {
    enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                 ENET_PEER_PACKET_THROTTLE_SCALE, 0);
}

PeerId IdOf(ENetPeer* peer) {
    return static_cast<PeerId>(reinterpret_cast<std::uintptr_t>(peer->data));
}

// ENet reads at most this many datagrams in one service call; a call that read
// them all has left more behind in the socket.
constexpr std::uint32_t kEnetReadBatch = 256;
constexpr std::size_t kMinPeerWindow = 64;
// The socket not empty for this long: the service is behind, not merely busy.
constexpr std::uint32_t kBehindMs = 20;

bool ParseAddress(const std::string& text, ENetAddress& out) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos) return false;
    const std::string host = text.substr(0, colon);
    const int port = std::atoi(text.c_str() + colon + 1);
    if (port <= 0 || port > 65535) return false;
    if (enet_address_set_host(&out, host.c_str()) != 0) return false;
    out.port = static_cast<enet_uint16>(port);
    return true;
}

}  // namespace

std::unique_ptr<EnetTransport> EnetTransport::Open(const EnetOptions& options, std::string* error) {
    if (enet_initialize() != 0) {
        if (error) *error = "ENet could not start";
        return nullptr;
    }
    ENetAddress address{};
    ENetAddress* bind = nullptr;
    if (!options.bindHost.empty()) {
        if (enet_address_set_host(&address, options.bindHost.c_str()) != 0) {
            if (error) *error = "cannot resolve listen address " + options.bindHost;
            return nullptr;
        }
        address.port = options.port;
        bind = &address;
    }
    ENetHost* host = enet_host_create(bind, options.maxPeers, kChannelCount, 0, 0);
    if (!host) {
        if (error) *error = "cannot open UDP socket (port in use?)";
        return nullptr;
    }
    enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, options.socketBufferBytes);
    enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, options.socketBufferBytes);
    return std::unique_ptr<EnetTransport>(new EnetTransport(host, options.timeoutMs));
}

EnetTransport::EnetTransport(ENetHost* host, std::uint32_t timeoutMs)
    : host_(host), timeoutMs_(timeoutMs), allocatedPeers_(host->peerCount) {
    host_->peerCount = std::min(allocatedPeers_, kMinPeerWindow);
}

EnetTransport::~EnetTransport() {
    for (auto& [id, peer] : peers_) enet_peer_disconnect_now(peer, 0);
    enet_host_flush(host_);
    host_->peerCount = allocatedPeers_;  // every slot is reset and freed
    enet_host_destroy(host_);
}

void EnetTransport::FitPeerWindow(bool connected) {
    // Grows before it fills, since ENet ignores a connect that finds no free slot in
    // the window: looked at on each connect and every 50 ms, as half-open peers take
    // slots before they are reported. Shrinks, once a second, to twice the highest
    // slot in use.
    const std::uint32_t now = enet_time_get();
    const bool shrinkDue = now - windowShrunkAt_ >= 1000;
    if (!connected && !shrinkDue && now - windowCheckedAt_ < 50) return;
    windowCheckedAt_ = now;
    std::size_t used = 0, highest = 0;
    for (std::size_t i = 0; i < host_->peerCount; ++i)
        if (host_->peers[i].state != ENET_PEER_STATE_DISCONNECTED) {
            ++used;
            highest = i + 1;
        }
    std::size_t window = host_->peerCount;
    if (used * 2 >= window) window *= 2;
    if (shrinkDue) {
        windowShrunkAt_ = now;
        if (highest * 4 < window) window = highest * 2;
    }
    host_->peerCount =
        std::clamp(window, std::min(allocatedPeers_, kMinPeerWindow), allocatedPeers_);
}

std::uint16_t EnetTransport::BoundPort() const {
    ENetAddress a{};
    if (enet_socket_get_address(host_->socket, &a) != 0) return 0;
    return a.port;
}

PeerId EnetTransport::Connect(const std::string& address) {
    ENetAddress a{};
    const PeerId id = nextPeer_++;
    ENetPeer* peer =
        ParseAddress(address, a) ? enet_host_connect(host_, &a, kChannelCount, 0) : nullptr;
    if (!peer) {
        events_.push_back({TransportEvent::Kind::Disconnected, id, Channel::Reliable, {}});
        return id;
    }
    peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
    enet_peer_timeout(peer, 0, timeoutMs_ / 2, timeoutMs_);
    peers_[id] = peer;
    FitPeerWindow(true);
    return id;
}

ENetPeer* EnetTransport::Find(PeerId peer) const {
    auto it = peers_.find(peer);
    return it == peers_.end() ? nullptr : it->second;
}

void EnetTransport::Send(PeerId peer, Channel channel, std::span<const std::uint8_t> data) {
    ENetPeer* p = Find(peer);
    if (!p || p->state != ENET_PEER_STATE_CONNECTED) return;
    const enet_uint32 flags = channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
    ENetPacket* packet = enet_packet_create(data.data(), data.size(), flags);
    if (!packet) return;
    if (enet_peer_send(p, static_cast<enet_uint8>(channel), packet) != 0) {
        enet_packet_destroy(packet);
        return;
    }
    ++stats_.packetsSent;
    stats_.bytesSent += data.size();
}

void EnetTransport::Disconnect(PeerId peer) {
    ENetPeer* p = Find(peer);
    if (!p) return;
    // Queued packets still leave; the peer is forgotten here at once.
    enet_peer_disconnect_later(p, 0);
    p->data = nullptr;
    peers_.erase(peer);
    events_.push_back({TransportEvent::Kind::Disconnected, peer, Channel::Reliable, {}});
}

void EnetTransport::Service() {
    ENetEvent ev;
    const std::uint32_t readBefore = host_->totalReceivedPackets;
    int rc = enet_host_service(host_, &ev, 0);
    // Behind means the socket has not been empty for a while: one full read after a
    // tick's burst of sends is normal and drains at once.
    if (host_->totalReceivedPackets - readBefore < kEnetReadBatch) {
        undrainedSince_ = 0;
    } else if (undrainedSince_ == 0) {
        undrainedSince_ = host_->serviceTime | 1;
    }
    backlogged_ = undrainedSince_ != 0 && host_->serviceTime - undrainedSince_ >= kBehindMs;
    bool connected = false;
    while (rc > 0) {
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                PeerId id = IdOf(ev.peer);
                if (id == kNoPeer) {  // an incoming peer
                    id = nextPeer_++;
                    ev.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
                    enet_peer_timeout(ev.peer, 0, timeoutMs_ / 2, timeoutMs_);
                    peers_[id] = ev.peer;
                }
                OpenThrottle(ev.peer);
                connected = true;
                events_.push_back({TransportEvent::Kind::Connected, id, Channel::Reliable, {}});
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                const PeerId id = IdOf(ev.peer);
                if (id != kNoPeer && peers_.erase(id) > 0)
                    events_.push_back(
                        {TransportEvent::Kind::Disconnected, id, Channel::Reliable, {}});
                ev.peer->data = nullptr;
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                const PeerId id = IdOf(ev.peer);
                if (id != kNoPeer) {
                    TransportEvent e{TransportEvent::Kind::Received,
                                     id,
                                     ev.channelID == 0 ? Channel::Reliable : Channel::Unreliable,
                                     {ev.packet->data, ev.packet->data + ev.packet->dataLength}};
                    ++stats_.packetsReceived;
                    stats_.bytesReceived += ev.packet->dataLength;
                    events_.push_back(std::move(e));
                }
                enet_packet_destroy(ev.packet);
                break;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
        }
        rc = enet_host_check_events(host_, &ev);
    }
    FitPeerWindow(connected);
}

bool EnetTransport::Poll(TransportEvent& out) {
    // One trip to the socket per round: a caller draining Poll in a loop under a
    // steady stream would otherwise never get to send its replies.
    if (events_.empty() && !servicedThisRound_) {
        Service();
        servicedThisRound_ = true;
    }
    if (events_.empty()) return false;
    out = std::move(events_.front());
    events_.pop_front();
    return true;
}

int EnetTransport::SocketFd() const {
    return static_cast<int>(host_->socket);
}

std::size_t EnetTransport::ActivePeers() const {
    std::size_t n = 0;
    for (std::size_t i = 0; i < host_->peerCount; ++i)
        if (host_->peers[i].state != ENET_PEER_STATE_DISCONNECTED) ++n;
    return n;
}

void EnetTransport::Flush() {
    enet_host_flush(host_);
    CountDatagrams();
    servicedThisRound_ = false;
}

void EnetTransport::Wait(std::uint32_t timeoutMs) {
    if (events_.empty()) {
        // Waiting here rather than inside ENet lets the wait be timed: a service
        // loop's work is its wall time less this.
        if (timeoutMs > 0) {
            const auto begin = std::chrono::steady_clock::now();
            pollfd fd{static_cast<int>(host_->socket), POLLIN, 0};
            ::poll(&fd, 1, static_cast<int>(timeoutMs));
            stats_.waitSeconds +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        }
        Service();
    }
    servicedThisRound_ = true;
}

TransportStats EnetTransport::Stats() const {
    TransportStats s = stats_;
    s.datagramsSent += host_->totalSentPackets;
    s.datagramsReceived += host_->totalReceivedPackets;
    s.wireBytesReceived += host_->totalReceivedData;
    return s;
}

void EnetTransport::CountDatagrams() {
    // ENet's own counters are 32 bits; they are moved into ours before they wrap.
    stats_.datagramsSent += host_->totalSentPackets;
    stats_.datagramsReceived += host_->totalReceivedPackets;
    stats_.wireBytesReceived += host_->totalReceivedData;
    host_->totalSentPackets = 0;
    host_->totalReceivedPackets = 0;
    host_->totalReceivedData = 0;
}

double EnetTransport::RoundTripMs(PeerId peer) const {
    ENetPeer* p = Find(peer);
    return p ? static_cast<double>(p->roundTripTime) : 0.0;
}

}  // namespace vx::net
