// Several ENet hosts (UDP ports) served as one transport by one thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/transport/EnetTransport.h"
#include "net/transport/PassPool.h"

namespace vx::net {

// ENet walks every peer of a host on each send pass and stops at 4095 peers,
// so a service with thousands of connections spreads them over a few ports. With
// reusePort the hosts share one port and are read and flushed on a thread each.
// Peer ids carry the port's index in their low bits.
class EnetPortSet final : public Transport {
public:
    static constexpr std::size_t kMaxPorts = 16;

    // The first host binds options.port (0: any); the others take any free port.
    // options.maxPeers is shared out between the ports.
    static std::unique_ptr<EnetPortSet> Open(const EnetOptions& options, std::size_t ports,
                                             std::string* error);

    PeerId Connect(const std::string& address) override;
    void Send(PeerId peer, Channel channel, std::span<const std::uint8_t> data) override;
    void Disconnect(PeerId peer) override;
    bool Poll(TransportEvent& out) override;
    void Flush() override;
    double RoundTripMs(PeerId peer) const override;
    TransportStats Stats() const override;
    bool Backlogged() const override;
    std::size_t QueuedBytes(PeerId peer) const override;
    void Drop(PeerId peer) override;

    std::vector<std::uint16_t> Ports() const;
    std::size_t ActivePeers() const;
    // The most peer slots one of its hosts walks per pass (they walk side by side).
    std::size_t WalkedPeers() const;
    // Events already read and not yet handed out, on any port.
    bool HasPending() const;
    // Where every port's handshake guard writes its summary of refused attempts.
    void SetLog(const TransportLog& log) {
        for (auto& h : hosts_) h->SetLog(log);
    }
    HandshakeStats Handshakes() const;
    // Every port's datagrams by kind, in and out.
    SocketBatch::Counters BatchCounters() const;
    // Waits up to timeoutMs for a datagram on any port.
    void Wait(std::uint32_t timeoutMs);
    // The threads its hosts are read and flushed on (hosts sharing a port), or null; the
    // service may run its own rounds on them between the transport's.
    PassPool* Pool() const { return pool_.get(); }

private:
    EnetPortSet() = default;
    static PeerId Encode(PeerId local, std::size_t index) {
        return (local << 4) | static_cast<PeerId>(index);
    }
    EnetTransport* HostOf(PeerId peer) const;
    static PeerId Local(PeerId peer) { return peer >> 4; }

    std::vector<std::unique_ptr<EnetTransport>> hosts_;
    std::unique_ptr<PassPool> pool_;  // hosts sharing a port: read and sent in parallel
    std::size_t next_ = 0;  // round robin for Poll
    double waitSeconds_ = 0;
};

}  // namespace vx::net
