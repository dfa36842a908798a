// TrafficTap: a transport that passes everything through and counts what each packet carries.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "net/transport/Transport.h"

namespace vx::sim {

// Bytes by what carried them: a message kind ("State", "Rpc SyncWeaponsRPC", ...) or
// "framing" (what the packets add around their messages).
struct TrafficShare {
    std::uint64_t count = 0;
    std::uint64_t bytes = 0;
};
using TrafficBreakdown = std::map<std::string, TrafficShare>;

// Wraps a client's transport. A state's or a call's share is its record in a compact packet,
// any other message's what it costs alone in a packet beyond an empty one; the packet's
// remainder is framing (headers, and the tables of calls that share a packet with others).
class TrafficTap final : public net::Transport {
public:
    explicit TrafficTap(net::Transport& inner) : inner_(inner) {}

    net::PeerId Connect(const std::string& address) override { return inner_.Connect(address); }
    void Send(net::PeerId peer, net::Channel channel, std::span<const std::uint8_t> data) override;
    void Disconnect(net::PeerId peer) override { inner_.Disconnect(peer); }
    bool Poll(net::TransportEvent& out) override;
    void Flush() override { inner_.Flush(); }
    double RoundTripMs(net::PeerId peer) const override { return inner_.RoundTripMs(peer); }
    net::TransportStats Stats() const override { return inner_.Stats(); }
    bool Backlogged() const override { return inner_.Backlogged(); }
    std::size_t QueuedBytes(net::PeerId peer) const override { return inner_.QueuedBytes(peer); }
    void Drop(net::PeerId peer) override { inner_.Drop(peer); }

    const TrafficBreakdown& Received() const { return received_; }
    const TrafficBreakdown& Sent() const { return sent_; }

private:
    net::Transport& inner_;
    TrafficBreakdown received_, sent_;
};

// Lines of "what: bytes/s (share), per message" for a breakdown summed over clients.
std::string FormatBreakdown(const TrafficBreakdown& total, double seconds, double clients);

}  // namespace vx::sim
