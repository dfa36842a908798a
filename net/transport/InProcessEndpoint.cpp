// In-process endpoint: the transport interface over the simulated network.
#include "net/transport/InProcessEndpoint.h"

#include "net/transport/InProcessNetwork.h"

namespace vx::net {

// Carries the transport interface over InProcessNetwork: sends and closes become frames on a
// numbered connection, and events wait in a queue until Poll takes them. Connect returns an id at
// once, but Send discards data until the link is marked connected. The network must outlive the
// endpoint, whose destructor still calls it.
InProcessEndpoint::InProcessEndpoint(InProcessNetwork& network, std::string address)
    : network_(network), address_(std::move(address)) {}

InProcessEndpoint::~InProcessEndpoint() {
    network_.Detach(address_, this);
}

PeerId InProcessEndpoint::AddPeer(std::uint64_t conn, bool initiator, const std::string& remote) {
    // Ids count up and are not handed out again after a disconnect, so an event still queued for
    // an old peer cannot be taken for a new one's.
    const PeerId id = nextPeer_++;
    peers_[id] = PeerLink{conn, initiator, false, remote, 0};
    return id;
}

PeerId InProcessEndpoint::Connect(const std::string& address) {
    // The peer is entered first, with connection 0, because OpenConnection needs its id.
    const PeerId id = AddPeer(0, true, address);
    peers_[id].conn = network_.OpenConnection(address_, address, id);
    return id;
}

void InProcessEndpoint::Send(PeerId peer, Channel channel, std::span<const std::uint8_t> data) {
    auto it = peers_.find(peer);
    if (it == peers_.end() || !it->second.connected) return;
    ++stats_.packetsSent;
    stats_.bytesSent += data.size();
    network_.SendFrame(it->second.conn, it->second.initiator, InProcessNetwork::Frame::Data,
                       channel, {data.begin(), data.end()});
}

void InProcessEndpoint::Disconnect(PeerId peer) {
    auto it = peers_.find(peer);
    if (it == peers_.end()) return;
    // Sent before the erase, which destroys the connection number and side it needs.
    network_.SendFrame(it->second.conn, it->second.initiator, InProcessNetwork::Frame::Close,
                       Channel::Reliable, {});
    peers_.erase(it);
    // The caller's own disconnect is reported through Poll too; a second call finds no peer and
    // reports nothing.
    Push({TransportEvent::Kind::Disconnected, peer, Channel::Reliable, {}});
}

bool InProcessEndpoint::Poll(TransportEvent& out) {
    if (inbox_.empty()) return false;
    out = std::move(inbox_.front());
    inbox_.pop_front();
    return true;
}

double InProcessEndpoint::RoundTripMs(PeerId peer) const {
    auto it = peers_.find(peer);
    if (it == peers_.end()) return 0;
    const auto& out = network_.ConditionsFor(address_, it->second.remote);
    const auto& back = network_.ConditionsFor(it->second.remote, address_);
    // Taken from the configured conditions, not measured. With 0.05 s latency and 0.02 s jitter
    // each way, this gives (0.1 + 0.02) * 1000 = 120 ms.
    return (out.latency + back.latency + (out.jitter + back.jitter) / 2) * 1000.0;
}

}  // namespace vx::net
