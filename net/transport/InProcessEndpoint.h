// One address on the in-process network, seen through the transport interface.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "net/transport/Transport.h"

namespace vx::net {

// Holds the state of one simulated address: a table of links keyed by local peer id, and a queue
// of events for the owner to poll. The network is a friend, so it can work on both directly.
class InProcessNetwork;

class InProcessEndpoint final : public Transport {
public:
    InProcessEndpoint(InProcessNetwork& network, std::string address);
    ~InProcessEndpoint() override;

    PeerId Connect(const std::string& address) override;
    void Send(PeerId peer, Channel channel, std::span<const std::uint8_t> data) override;
    void Disconnect(PeerId peer) override;
    bool Poll(TransportEvent& out) override;
    // Nothing to do, as Send passes each frame to the network at once.
    void Flush() override {}
    double RoundTripMs(PeerId peer) const override;
    TransportStats Stats() const override { return stats_; }

    const std::string& Address() const { return address_; }
    // Unreliable datagrams dropped here because a newer one had arrived.
    std::uint64_t DroppedLate() const { return droppedLate_; }

private:
    friend class InProcessNetwork;

    struct PeerLink {
        // Stays 0 for an outgoing link until OpenConnection has returned.
        std::uint64_t conn = 0;
        // Which side of the connection this is; passed with each frame.
        bool initiator = false;
        // While false, Send drops data without counting it.
        bool connected = false;
        std::string remote;
        std::uint32_t lastUnreliable = 0;
    };

    PeerId AddPeer(std::uint64_t conn, bool initiator, const std::string& remote);
    void Push(TransportEvent e) { inbox_.push_back(std::move(e)); }

    InProcessNetwork& network_;
    std::string address_;
    PeerId nextPeer_ = 1;
    std::map<PeerId, PeerLink> peers_;
    std::deque<TransportEvent> inbox_;
    TransportStats stats_;
    std::uint64_t droppedLate_ = 0;
};

}  // namespace vx::net
