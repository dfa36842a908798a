// Reading ENet's datagrams from outside ENet: which commands one carries, for counting and holding acks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace vx::net {

// What a datagram is for, by the most important command it carries.
enum class WireKind : std::uint8_t {
    Reliable,    // reliable data: operations, calls, replies (fragments too)
    Unreliable,  // unreliable data only: the state stream
    Ping,        // ENet's keep-alive, nothing else but acknowledgements
    Acks,        // acknowledgements and nothing else
    Control,     // connects, disconnects, settings
    Foreign,     // no ENet datagram (handshake cookies) or one this reader cannot walk
    Direct,      // the state stream's own datagram beside ENet (DirectPath)
};
inline constexpr std::size_t kWireKinds = 7;
const char* WireKindName(WireKind kind);

struct WireHeader {
    std::uint16_t word = 0;  // peer id, session and flags, host order
    bool sentTime = false;
    bool compressed = false;
    std::size_t length = 0;  // of the header: 2, or 4 with the sent time
    // The peer id and session: what tells one peer's datagrams at an address from another's.
    std::uint16_t PeerKey() const { return word & 0x3FFF; }
};

struct WireSummary {
    WireHeader header;
    WireKind kind = WireKind::Foreign;
    bool handshake = false;  // a connect or its verification: a new session begins
};

// Walks the commands of one datagram of a host without checksums. A datagram whose
// commands do not end exactly where it ends (or compressed) reads as Foreign.
WireSummary ReadWire(std::span<const std::uint8_t> datagram);

// Acknowledgements are fixed-size: header, sequence number, sent time.
inline constexpr std::size_t kAckCommandBytes = 8;

}  // namespace vx::net
