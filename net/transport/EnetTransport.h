// The transport interface over ENet (UDP): channel 0 reliable, channel 1 unreliable sequenced.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <vector>
#include <memory>
#include <string>

#include "net/transport/AckHold.h"
#include "net/transport/DirectPath.h"
#include "net/transport/HandshakeGuard.h"
#include "net/transport/IdIndex.h"
#include "net/transport/SocketBatch.h"
#include "net/transport/Transport.h"

struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;
struct _ENetPacket;

namespace vx::net {

struct EnetOptions {
    std::string bindHost;    // empty: a client, not bound to a fixed port
    std::uint16_t port = 0;  // 0 with a bindHost: any free port
    std::size_t maxPeers = 64;
    std::uint32_t timeoutMs = 10000;  // silence after which a peer is dropped
    // Several hosts listen on one port (SO_REUSEPORT); the kernel spreads the senders
    // over them by address, so each peer stays with one host.
    bool reusePort = false;
    // Socket buffers hold milliseconds, not seconds: enough for what arrives while
    // a send tick is flushed (about 4,000 small datagrams once the kernel doubles
    // it, tens of milliseconds at a busy service's rate), so a service that falls
    // behind loses a little and sheds states instead of working through old traffic.
    int socketBufferBytes = 2 * 1024 * 1024;
    // Listening hosts only: cookies and limits on handshakes. A host that does not listen
    // (a client) takes no incoming connects at all.
    HandshakeLimits handshake;
    // Listening hosts only: the largest packet ENet reassembles or sends (it allocates a
    // packet's full size on its first fragment), and the received bytes one peer may have
    // waiting. ENet's own defaults are 32 MB each.
    std::size_t maxPacketBytes = 1024 * 1024;
    std::size_t maxWaitingBytes = 256 * 1024;
    // Milliseconds a datagram of acknowledgements may wait for the next datagram to its
    // peer to carry it (0: sent at once). A client streams its state ten times a second;
    // a service sets its send tick.
    std::uint32_t ackHoldMs = 100;
    // ENet pings a peer whose acknowledgements have not come for this long, as a datagram
    // of its own (ENet's default: 500 ms). The session's traffic both ways keeps a peer
    // alive and timed out, so pings are only for a peer that has gone quiet.
    std::uint32_t pingIntervalMs = 2000;
};

class EnetTransport final : public Transport {
public:
    // nullptr (and the reason in error) when the socket cannot be opened.
    static std::unique_ptr<EnetTransport> Open(const EnetOptions& options, std::string* error);
    ~EnetTransport() override;

    PeerId Connect(const std::string& address) override;  // "host:port"
    void Send(PeerId peer, Channel channel, std::span<const std::uint8_t> data) override;
    void Disconnect(PeerId peer) override;
    bool Poll(TransportEvent& out) override;
    void Flush() override;
    double RoundTripMs(PeerId peer) const override;
    TransportStats Stats() const override;
    bool Backlogged() const override { return backlogged_; }
    std::size_t QueuedBytes(PeerId peer) const override;
    void Drop(PeerId peer) override;

    // The port actually bound (useful after asking for port 0).
    std::uint16_t BoundPort() const;
    // Events already read and not yet handed out, or datagrams read and not yet handled.
    bool HasPending() const { return !events_.empty() || (batch_ && batch_->HasBuffered()); }
    // The UDP socket, for waiting on several hosts at once.
    int SocketFd() const;
    // Peers ENet still talks to, including those finishing a disconnect.
    std::size_t ActivePeers() const;
    // The peer slots ENet walks on every service and flush (its window).
    std::size_t WalkedPeers() const;
    // Where the handshake guard writes its summary of refused attempts.
    void SetLog(TransportLog log) { guard_.SetLog(std::move(log)); }
    const HandshakeStats& Handshakes() const { return guard_.Stats(); }
    // Calls into the kernel made by the batched socket (a listening host's only).
    SocketBatch::Counters BatchCounters() const {
        return batch_ ? batch_->Stats() : SocketBatch::Counters{};
    }
    const AckHold::Counters& HeldAcks() const { return hold_.Stats(); }
    // The state stream's own datagrams: sent, taken and refused by reason.
    const DirectPath::Counters& DirectStats() const { return direct_.Stats(); }
    // Waits up to timeoutMs for network activity; lets a service thread sleep.
    // Poll then hands out what arrived, without reading the socket again before Flush.
    void Wait(std::uint32_t timeoutMs);

private:
    EnetTransport(_ENetHost* host, const EnetOptions& options, bool listening);
    void Service();
    void ServiceOnce();
    void NoteBacklog(std::uint32_t read);
    void FlushOnce();
    std::uint64_t KernelDrops() const;
    // ENet's intercept hook, for the host being serviced on this thread.
    static int Intercept(_ENetHost* host, _ENetEvent* event);
    bool OnDatagram(_ENetHost* host);
    bool OnDirect(_ENetHost* host);
    bool SendDirect(PeerId id, std::span<const std::uint8_t> data);
    bool SendNumbered(_ENetPeer& peer, DirectPath::Route& route, std::span<const std::uint8_t> data);
    void OfferDirect(_ENetPeer& peer, PeerId id);
    void StartAnsweredConnects();
    void CountDatagrams();
    void FitPeerWindow(bool connected);
    _ENetPeer* Find(PeerId peer) const;

    _ENetHost* host_;
    std::uint32_t timeoutMs_;
    std::uint32_t pingIntervalMs_;
    PeerId nextPeer_ = 1;
    IdIndex<_ENetPeer> peers_;  // looked up for every packet sent
    // An event read and not yet handed out; a received one still holds ENet's packet (its
    // data from offset on), or its place in directIn_ when it came by the direct path.
    struct Pending {
        TransportEvent::Kind kind = TransportEvent::Kind::Received;
        PeerId peer = kNoPeer;
        Channel channel = Channel::Reliable;
        _ENetPacket* packet = nullptr;
        std::uint32_t offset = 0;
        std::uint32_t size = 0;
    };
    std::deque<Pending> events_;
    // Unreliable packets off ENet's path: no ENet packet, command or peer walk for them.
    DirectPath direct_;
    std::vector<std::uint8_t> directIn_;  // payloads read this round, emptied once handed out
    static constexpr std::size_t kDirectBytes = 1400;  // ENet's MTU: larger ones go by ENet
    std::array<std::uint8_t, kDirectBytes> directOut_{};  // a client's datagram (no batch)
    bool servicedThisRound_ = false;  // reset by Flush
    bool queued_ = false;             // something waits for Flush to send it
    bool backlogged_ = false;
    double lastReadWait_ = -1;  // the longest a datagram read by the last pass had waited
    std::uint32_t undrainedSince_ = 0;  // ENet's clock when reads began to stop short of empty
    // ENet walks host->peerCount slots on every service and flush; the window is
    // kept near the peers in use, so the idle cost follows the connections, not the limit.
    std::size_t allocatedPeers_ = 0;
    std::uint32_t windowCheckedAt_ = 0;
    std::uint32_t windowShrunkAt_ = 0;
    bool listening_;
    HandshakeGuard guard_;
    CookieConnector connector_;
    // A listening host's socket calls during a pass go through it (sendmmsg, recvmmsg).
    std::unique_ptr<SocketBatch> batch_;
    AckHold hold_;
    std::uint64_t joinedCounted_ = 0;  // held datagrams already taken off the sent count
    TransportStats stats_;
};

}  // namespace vx::net
