// The one interface every transport offers: peers, two channels, polled events.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vx::net {

// Operations, properties and calls travel reliable and ordered; state streams
// unreliable and sequenced (a late one is dropped, never delivered out of order).
enum class Channel : std::uint8_t { Reliable = 0, Unreliable = 1 };
inline constexpr std::size_t kChannelCount = 2;

using PeerId = std::uint32_t;
inline constexpr PeerId kNoPeer = 0;

struct TransportEvent {
    enum class Kind : std::uint8_t { Connected, Disconnected, Received };
    Kind kind = Kind::Received;
    PeerId peer = kNoPeer;
    Channel channel = Channel::Reliable;
    std::vector<std::uint8_t> data;
};

struct TransportStats {
    std::uint64_t packetsSent = 0;
    std::uint64_t packetsReceived = 0;
    std::uint64_t bytesSent = 0;
    std::uint64_t bytesReceived = 0;
    // Datagrams on the wire: a transport may pack several packets into one.
    std::uint64_t datagramsSent = 0;
    std::uint64_t datagramsReceived = 0;
    std::uint64_t wireBytesReceived = 0;  // whole datagrams, headers included
    // Time spent blocked waiting for traffic; the rest of a service loop is work.
    double waitSeconds = 0;
    // Of the work: reading the socket and handling what came (ENet's service), and sending.
    double readSeconds = 0;
    double flushSeconds = 0;
    // Datagrams the kernel dropped for a full receive buffer on this transport's sockets.
    std::uint64_t kernelDrops = 0;
    // The longest a datagram read by the last pass had waited in the socket, in seconds;
    // below 0 when that pass read nothing the kernel stamped.
    double lastReadWait = -1;
};

class Transport {
public:
    virtual ~Transport() = default;

    // Starts connecting to address; a Connected (or Disconnected) event follows.
    virtual PeerId Connect(const std::string& address) = 0;
    virtual void Send(PeerId peer, Channel channel, std::span<const std::uint8_t> data) = 0;
    // Flushes what was sent to the peer, then closes; a Disconnected event follows.
    virtual void Disconnect(PeerId peer) = 0;
    // Takes the next event; false when none is waiting. Between two Flush calls
    // a transport may hand out only what had arrived, so callers poll, act, flush.
    virtual bool Poll(TransportEvent& out) = 0;
    // Hands queued sends to the wire and ends the polling round.
    virtual void Flush() = 0;
    // Smoothed round-trip time to the peer in milliseconds, as the transport sees it.
    virtual double RoundTripMs(PeerId peer) const = 0;
    virtual TransportStats Stats() const = 0;
    // True while received traffic waits faster than it is read: the service is behind
    // and sheds what can be lost (unreliable states) until it has caught up.
    virtual bool Backlogged() const { return false; }
    // Bytes sent to the peer and not yet delivered (queued or unacknowledged); a receiver
    // that cannot keep up shows here. 0 when the transport cannot tell.
    virtual std::size_t QueuedBytes(PeerId /*peer*/) const { return 0; }
    // Closes at once, dropping whatever still waits for the peer; a Disconnected event follows.
    virtual void Drop(PeerId peer) { Disconnect(peer); }
};

}  // namespace vx::net
