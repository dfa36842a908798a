// ENet host wrapper: peers get small ids, events are queued for Poll.
#include "net/transport/EnetTransport.h"

#include <enet/enet.h>

#include <linux/sock_diag.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>

#include "net/transport/LittleEndian.h"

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
// ENet's channels: the transport's two, one for the direct path's offers, and one for
// states that ride in ENet's datagrams numbered in the direct path's sequence.
constexpr std::uint8_t kOfferChannel = kChannelCount;
constexpr std::uint8_t kNumberedChannel = kChannelCount + 1;
constexpr std::size_t kEnetChannels = kChannelCount + 2;
constexpr std::size_t kNumberBytes = sizeof(std::uint32_t);  // little-endian, before the state's bytes

// The socket not empty for this long: the service is behind, not merely busy or
// briefly off its core (a shared machine takes it away for tens of milliseconds).
constexpr std::uint32_t kBehindMs = 100;
// A datagram read this long after it arrived: the service is behind. Half of what the
// socket's buffer holds at a busy service's rate, and far past the send tick's slots.
constexpr double kBehindSeconds = 0.050;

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

bool BindShared(ENetHost* host, const ENetAddress& address) {
    const int on = 1;
    if (::setsockopt(static_cast<int>(host->socket), SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) != 0)
        return false;
    if (enet_socket_bind(host->socket, &address) != 0) return false;
    host->address = address;
    return true;
}

// The transport whose host is inside enet_host_service on this thread: ENet's intercept
// hook has no user pointer, and it is only ever called from there.
thread_local EnetTransport* t_servicing = nullptr;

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
    // A shared port is bound here rather than by ENet, once SO_REUSEPORT is on.
    const bool shared = bind && options.reusePort;
    ENetHost* host =
        enet_host_create(shared ? nullptr : bind, options.maxPeers, kEnetChannels, 0, 0);
    if (host && shared && !BindShared(host, *bind)) {
        enet_host_destroy(host);
        host = nullptr;
    }
    if (!host) {
        if (error) *error = "cannot open UDP socket (port in use?)";
        return nullptr;
    }
    enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, options.socketBufferBytes);
    enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, options.socketBufferBytes);
    const bool listening = bind != nullptr;
    if (listening) {
        host->duplicatePeers = std::max<std::size_t>(options.handshake.openPerAddress, 1);
        host->maximumPacketSize = options.maxPacketBytes;
        host->maximumWaitingData = options.maxWaitingBytes;
    }
    host->intercept = &EnetTransport::Intercept;
    return std::unique_ptr<EnetTransport>(new EnetTransport(host, options, listening));
}

EnetTransport::EnetTransport(ENetHost* host, const EnetOptions& options, bool listening)
    : host_(host),
      timeoutMs_(options.timeoutMs),
      pingIntervalMs_(options.pingIntervalMs),
      allocatedPeers_(host->peerCount),
      listening_(listening),
      guard_(options.handshake),
      // Joining datagrams needs a host without checksums, which ours never set.
      hold_(options.ackHoldMs, ENET_HOST_DEFAULT_MTU) {
    host_->peerCount = std::min(allocatedPeers_, kMinPeerWindow);
    // A service's sends and reads are many and small; a client's are few.
    if (listening_) batch_ = std::make_unique<SocketBatch>(static_cast<int>(host_->socket));
}

int EnetTransport::Intercept(ENetHost* host, ENetEvent*) {
    EnetTransport* self = t_servicing;
    if (!self || self->host_ != host) return 0;
    if (DirectPath::Claims({host->receivedData, host->receivedDataLength}))
        return self->OnDirect(host) ? 1 : 0;
    return self->OnDatagram(host) ? 1 : 0;
}

bool EnetTransport::OnDirect(ENetHost* host) {
    DirectPath::Opened got;
    const auto verdict = direct_.Receive({host->receivedData, host->receivedDataLength},
                                         host->receivedAddress.host, host->receivedAddress.port, got);
    if (verdict != DirectPath::Verdict::Accepted) return true;  // dropped, ENet never sees it
    auto* peer = static_cast<ENetPeer*>(got.link);
    if (!peer || peer->state != ENET_PEER_STATE_CONNECTED) return true;
    // The peer is heard from, as by any datagram of ENet's: no ping needed while states flow.
    peer->lastReceiveTime = host->serviceTime;
    const auto offset = static_cast<std::uint32_t>(directIn_.size());
    directIn_.insert(directIn_.end(), got.payload.begin(), got.payload.end());
    events_.push_back({TransportEvent::Kind::Received, got.peer, Channel::Unreliable, nullptr, offset,
                       static_cast<std::uint32_t>(got.payload.size())});
    ++stats_.packetsReceived;
    stats_.bytesReceived += got.payload.size();
    if (got.tail.empty()) return true;
    // Held acknowledgements rode along: ENet reads them as the datagram they were.
    host->receivedData = const_cast<std::uint8_t*>(got.tail.data());
    host->receivedDataLength = got.tail.size();
    return false;
}

void EnetTransport::OfferDirect(ENetPeer& peer, PeerId id) {
    const auto offer = direct_.Open(id, peer.address.host, peer.address.port, &peer);
    // A peer that opened fewer channels never gets one and stays on ENet's path.
    if (peer.channelCount < kEnetChannels) return;
    ENetPacket* packet = enet_packet_create(offer.data(), offer.size(), ENET_PACKET_FLAG_RELIABLE);
    if (packet && enet_peer_send(&peer, kOfferChannel, packet) != 0) enet_packet_destroy(packet);
}

bool EnetTransport::SendNumbered(ENetPeer& peer, DirectPath::Route& route,
                                 std::span<const std::uint8_t> data) {
    const std::uint32_t seq = DirectPath::NextSequence(route);
    ENetPacket* packet = enet_packet_create(nullptr, data.size() + kNumberBytes, 0);
    if (!packet) return false;
    StoreLittleEndian<std::uint32_t>(packet->data, seq);
    if (!data.empty()) std::memcpy(packet->data + kNumberBytes, data.data(), data.size());
    if (enet_peer_send(&peer, kNumberedChannel, packet) != 0) {
        enet_packet_destroy(packet);
        return false;
    }
    queued_ = true;
    return true;
}

bool EnetTransport::SendDirect(PeerId id, std::span<const std::uint8_t> data) {
    // One lookup: the route knows the peer (it is forgotten with it).
    DirectPath::Route* route = direct_.SendRoute(id);
    if (!route) return false;
    ENetPeer& peer = *static_cast<ENetPeer*>(route->link);
    if (peer.state != ENET_PEER_STATE_CONNECTED) return false;
    // ENet sends this peer a datagram at the flush anyway (reliable data waits): the state
    // rides in it, numbered, rather than costing a datagram of its own. So does one too
    // large for a single datagram, which ENet fragments.
    if (!enet_list_empty(&peer.outgoingCommands) || data.size() + DirectPath::kOverhead > kDirectBytes)
        return SendNumbered(peer, *route, data);
    // Acknowledgements waiting for this peer ride at the end, as on ENet's own datagrams.
    std::array<std::uint8_t, kDirectBytes> tail;
    const auto key = static_cast<std::uint16_t>(
        peer.outgoingPeerID | peer.outgoingSessionID << ENET_PROTOCOL_HEADER_SESSION_SHIFT);
    const std::size_t room = kDirectBytes - DirectPath::kOverhead - data.size();
    const std::size_t tailSize =
        hold_.Waiting() == 0 ? 0
                             : hold_.Take(peer.address.host, peer.address.port, key,
                                          std::span(tail).first(room));
    const std::size_t most = DirectPath::kOverhead + data.size() + tailSize;
    const auto out = batch_ ? batch_->Reserve(most) : std::span(directOut_).first(most);
    const std::size_t size = direct_.Seal(*route, data, std::span(tail).first(tailSize), out);
    if (size == 0) return false;
    if (batch_) {
        batch_->Keep(peer.address, size);
    } else {
        iovec v{out.data(), size};
        SendDatagram(static_cast<int>(host_->socket), &peer.address, &v, 1);
    }
    ++stats_.datagramsSent;
    return true;
}

bool EnetTransport::OnDatagram(ENetHost* host) {
    if (connector_.OnDatagram(host)) return true;
    if (listening_) return guard_.OnDatagram(host);
    // Nobody connects to a client: anything addressed to no peer is dropped unread.
    const std::uint8_t* d = host->receivedData;
    if (host->receivedDataLength < 2) return false;
    const std::uint16_t word = ENET_NET_TO_HOST_16(static_cast<std::uint16_t>(d[0] | d[1] << 8));
    return (word & 0xFFF) == ENET_PROTOCOL_MAXIMUM_PEER_ID;
}

EnetTransport::~EnetTransport() {
    for (auto& p : events_)
        if (p.packet) enet_packet_destroy(p.packet);
    peers_.ForEach([](PeerId, ENetPeer* peer) { enet_peer_disconnect_now(peer, 0); });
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
    if (!ParseAddress(address, a)) {
        events_.push_back({TransportEvent::Kind::Disconnected, id, Channel::Reliable, {}});
        return id;
    }
    // ENet's connect leaves once the service has answered with a cookie.
    connector_.Start(host_, id, a.host, a.port, timeoutMs_);
    return id;
}

void EnetTransport::StartAnsweredConnects() {
    if (connector_.Empty()) return;
    std::vector<CookieConnector::Ready> ready;
    std::vector<PeerId> failed;
    connector_.Step(host_, ready, failed);
    for (const auto& r : ready) {
        ENetAddress a{r.host, r.port};
        FitPeerWindow(true);  // a connect finds no slot outside the window
        ENetPeer* peer = enet_host_connect(host_, &a, kEnetChannels, r.cookie);
        queued_ = true;
        if (!peer) {
            failed.push_back(r.id);
            continue;
        }
        peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(r.id));
        enet_peer_timeout(peer, 0, timeoutMs_ / 2, timeoutMs_);
        peers_.Insert(r.id, peer);
    }
    for (auto id : failed)
        events_.push_back({TransportEvent::Kind::Disconnected, id, Channel::Reliable, {}});
}

ENetPeer* EnetTransport::Find(PeerId peer) const {
    return peers_.Find(peer);
}

void EnetTransport::Send(PeerId peer, Channel channel, std::span<const std::uint8_t> data) {
    if (channel == Channel::Unreliable && SendDirect(peer, data)) {
        ++stats_.packetsSent;
        stats_.bytesSent += data.size();
        return;
    }
    ENetPeer* p = Find(peer);
    if (!p || p->state != ENET_PEER_STATE_CONNECTED) return;
    const enet_uint32 flags = channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
    ENetPacket* packet = enet_packet_create(data.data(), data.size(), flags);
    if (!packet) return;
    if (enet_peer_send(p, static_cast<enet_uint8>(channel), packet) != 0) {
        enet_packet_destroy(packet);
        return;
    }
    queued_ = true;
    ++stats_.packetsSent;
    stats_.bytesSent += data.size();
}

void EnetTransport::Disconnect(PeerId peer) {
    if (connector_.Cancel(peer)) {
        events_.push_back({TransportEvent::Kind::Disconnected, peer, Channel::Reliable, {}});
        return;
    }
    ENetPeer* p = Find(peer);
    if (!p) return;
    // Queued packets still leave; the peer is forgotten here at once.
    enet_peer_disconnect_later(p, 0);
    direct_.Forget(peer);
    queued_ = true;
    p->data = nullptr;
    peers_.Erase(peer);
    events_.push_back({TransportEvent::Kind::Disconnected, peer, Channel::Reliable, {}});
}

std::size_t EnetTransport::QueuedBytes(PeerId peer) const {
    ENetPeer* p = Find(peer);
    if (!p) return 0;
    std::size_t bytes = 0;
    for (ENetList* list : {&p->outgoingCommands, &p->sentReliableCommands})
        for (ENetListIterator it = enet_list_begin(list); it != enet_list_end(list);
             it = enet_list_next(it))
            bytes += reinterpret_cast<ENetOutgoingCommand*>(it)->fragmentLength;
    return bytes;
}

void EnetTransport::Drop(PeerId peer) {
    ENetPeer* p = Find(peer);
    if (!p) return;
    // Unlike Disconnect, nothing queued is kept: it is what the peer could not take.
    enet_peer_disconnect(p, 0);
    direct_.Forget(peer);
    queued_ = true;
    p->data = nullptr;
    peers_.Erase(peer);
    events_.push_back({TransportEvent::Kind::Disconnected, peer, Channel::Reliable, {}});
}

void EnetTransport::Service() {
    const auto begin = std::chrono::steady_clock::now();
    ServiceOnce();
    stats_.readSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void EnetTransport::NoteBacklog(std::uint32_t read) {
    // Behind means what is read now waited in the socket for long, by the kernel's stamps.
    // A full read after a tick's burst of sends is normal and drains at once; so is a pass
    // late by the tens of milliseconds a shared machine takes a thread off its core for.
    lastReadWait_ = batch_ ? batch_->TakeLongestWait() : -1.0;
    if (lastReadWait_ >= 0) {
        backlogged_ = lastReadWait_ >= kBehindSeconds;
        return;
    }
    // Without stamps: the socket has not been empty for a while.
    if (read < kEnetReadBatch) {
        undrainedSince_ = 0;
    } else if (undrainedSince_ == 0) {
        undrainedSince_ = host_->serviceTime | 1;
    }
    backlogged_ = undrainedSince_ != 0 && host_->serviceTime - undrainedSince_ >= kBehindMs;
}

void EnetTransport::ServiceOnce() {
    std::optional<SocketBatch::Scope> batched;
    if (batch_) batched.emplace(*batch_);
    AckHold::Scope held(hold_, static_cast<int>(host_->socket));
    StartAnsweredConnects();
    ENetEvent ev;
    const std::uint32_t readBefore = host_->totalReceivedPackets;
    t_servicing = this;
    int rc = enet_host_service(host_, &ev, 0);
    t_servicing = nullptr;
    NoteBacklog(host_->totalReceivedPackets - readBefore);
    bool connected = false;
    while (rc > 0) {
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                PeerId id = IdOf(ev.peer);
                if (id == kNoPeer) {  // an incoming peer
                    id = nextPeer_++;
                    ev.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
                    enet_peer_timeout(ev.peer, 0, timeoutMs_ / 2, timeoutMs_);
                    peers_.Insert(id, ev.peer);
                }
                OpenThrottle(ev.peer);
                OfferDirect(*ev.peer, id);
                enet_peer_ping_interval(ev.peer, pingIntervalMs_);
                queued_ = true;
                connected = true;
                events_.push_back({TransportEvent::Kind::Connected, id, Channel::Reliable, {}});
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                const PeerId id = IdOf(ev.peer);
                if (id != kNoPeer) direct_.Forget(id);
                if (id != kNoPeer && peers_.Erase(id))
                    events_.push_back(
                        {TransportEvent::Kind::Disconnected, id, Channel::Reliable, {}});
                ev.peer->data = nullptr;
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                const PeerId id = IdOf(ev.peer);
                if (id == kNoPeer || ev.channelID == kOfferChannel) {
                    if (id != kNoPeer) direct_.Accept(id, {ev.packet->data, ev.packet->dataLength});
                    enet_packet_destroy(ev.packet);
                    break;
                }
                std::uint32_t skip = 0;
                if (ev.channelID == kNumberedChannel) {
                    // In the direct path's sequence: older than a state already taken, dropped.
                    const bool newer = ev.packet->dataLength >= kNumberBytes &&
                                       direct_.TakeSequence(id, LoadLittleEndian<std::uint32_t>(ev.packet->data));
                    if (!newer) {
                        enet_packet_destroy(ev.packet);
                        break;
                    }
                    skip = kNumberBytes;
                }
                // Kept as ENet's packet until handed out, so Poll copies it into the
                // caller's buffer, whose memory is reused from packet to packet.
                ++stats_.packetsReceived;
                stats_.bytesReceived += ev.packet->dataLength - skip;
                events_.push_back({TransportEvent::Kind::Received, id,
                                   ev.channelID == 0 ? Channel::Reliable : Channel::Unreliable,
                                   ev.packet, skip});
                break;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
        }
        rc = enet_host_check_events(host_, &ev);
    }
    FitPeerWindow(connected);
    if (listening_) guard_.Sweep(host_);
    StartAnsweredConnects();
}

bool EnetTransport::Poll(TransportEvent& out) {
    // One trip to the socket per round: a caller draining Poll in a loop under a
    // steady stream would otherwise never get to send its replies.
    if (events_.empty() && !servicedThisRound_) {
        Service();
        servicedThisRound_ = true;
    }
    if (events_.empty()) return false;
    const Pending p = events_.front();
    events_.pop_front();
    out.kind = p.kind;
    out.peer = p.peer;
    out.channel = p.channel;
    out.data.clear();
    if (p.packet) {
        out.data.assign(p.packet->data + p.offset, p.packet->data + p.packet->dataLength);
        enet_packet_destroy(p.packet);
    } else if (p.size > 0) {
        out.data.assign(directIn_.begin() + p.offset, directIn_.begin() + p.offset + p.size);
    }
    if (events_.empty()) directIn_.clear();
    return true;
}

std::uint64_t EnetTransport::KernelDrops() const {
    // The socket's own count (SK_MEMINFO_DROPS), so a run tells its drops from the peers'.
    std::uint32_t info[SK_MEMINFO_VARS] = {};
    socklen_t size = sizeof info;
    if (::getsockopt(static_cast<int>(host_->socket), SOL_SOCKET, SO_MEMINFO, info, &size) != 0 ||
        size < sizeof(std::uint32_t) * (SK_MEMINFO_DROPS + 1))
        return 0;
    return info[SK_MEMINFO_DROPS];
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

std::size_t EnetTransport::WalkedPeers() const {
    return host_->peerCount;
}

void EnetTransport::Flush() {
    const auto begin = std::chrono::steady_clock::now();
    FlushOnce();
    stats_.flushSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void EnetTransport::FlushOnce() {
    // A flush walks every peer ENet has; a pass that queued nothing has nothing to send
    // (acknowledgements and resends leave within the service call itself), but
    // acknowledgements held long enough leave now.
    {
        std::optional<SocketBatch::Scope> batched;
        if (batch_ && (queued_ || hold_.Waiting() > 0)) batched.emplace(*batch_);
        AckHold::Scope held(hold_, static_cast<int>(host_->socket));
        if (queued_) {
            queued_ = false;
            enet_host_flush(host_);
        }
    }
    if (batch_) batch_->Commit();  // direct datagrams, when ENet had nothing to send
    CountDatagrams();
    servicedThisRound_ = false;
}

void EnetTransport::Wait(std::uint32_t timeoutMs) {
    if (events_.empty()) {
        // Waiting here rather than inside ENet lets the wait be timed: a service
        // loop's work is its wall time less this. Datagrams already read need no wait.
        if (timeoutMs > 0 && !(batch_ && batch_->HasBuffered())) {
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
    // ENet counts a held datagram as sent; one a later datagram carried never left.
    s.datagramsSent += host_->totalSentPackets - (hold_.Stats().joined - joinedCounted_);
    s.datagramsReceived += host_->totalReceivedPackets;
    s.wireBytesReceived += host_->totalReceivedData;
    s.kernelDrops = KernelDrops();
    s.lastReadWait = lastReadWait_;
    return s;
}

void EnetTransport::CountDatagrams() {
    // ENet's own counters are 32 bits; they are moved into ours before they wrap.
    stats_.datagramsSent += host_->totalSentPackets - (hold_.Stats().joined - joinedCounted_);
    joinedCounted_ = hold_.Stats().joined;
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
