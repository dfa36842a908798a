// The state stream's own datagrams beside ENet: keys per connection, a tag and a sequence number on each.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>

#include "net/transport/IdIndex.h"
#include "net/transport/Transport.h"

namespace vx::net {

// ENet parses every datagram's commands and walks its peers to send and receive one; the
// unreliable state stream, most of the traffic both ways, needs neither. Once connected,
// each side hands its peer an offer over ENet's reliable channel: the route (its own id for
// that peer) and a fresh 128-bit key for the datagrams the peer sends it. From then on an
// unreliable packet leaves as one datagram of its own on the same socket:
//
//   "VXDS" | route u32 | sequence u32 | payload length u16 | payload | tail | tag u64
//
// all little-endian, the tag a SipHash of everything before it under the receiver's key.
// A datagram is taken only from the peer's own address, with a good tag and a sequence
// number past the last one taken (late, doubled and replayed ones are dropped, as ENet's
// unreliable sequenced channel drops them). The tail is an ENet datagram of held
// acknowledgements riding along, handed to ENet once the datagram is verified.
class DirectPath {
public:
    static constexpr std::size_t kHeaderBytes = 14;
    static constexpr std::size_t kTagBytes = 8;
    static constexpr std::size_t kOverhead = kHeaderBytes + kTagBytes;
    static constexpr std::size_t kOfferBytes = 4 + 4 + 16;
    using Offer = std::array<std::uint8_t, kOfferBytes>;

    // One peer's keys and sequence numbers both ways; found once per packet sent.
    struct Route {
        PeerId peer = kNoPeer;
        std::uint32_t host = 0;
        std::uint16_t port = 0;
        std::uint64_t inKey[2] = {};
        std::uint32_t lastIn = 0;  // the newest sequence number taken
        bool canSend = false;
        std::uint32_t outRoute = 0;
        std::uint64_t outKey[2] = {};
        std::uint32_t nextOut = 1;
        void* link = nullptr;  // the transport's own object for the peer, set by it
    };

    // True when the datagram claims to be a direct one (it may still be refused).
    static bool Claims(std::span<const std::uint8_t> datagram);

    // A connected peer at an address (IPv4 and port as ENet holds them): the offer to send
    // it, with a fresh key for what it sends here. A second call starts over.
    Offer Open(PeerId peer, std::uint32_t host, std::uint16_t port, void* link = nullptr);
    // The peer's offer: from now on unreliable packets to it may go direct. False for a
    // malformed one or an unknown peer (it then goes on through ENet).
    bool Accept(PeerId peer, std::span<const std::uint8_t> offer);
    void Forget(PeerId peer);
    bool CanSend(PeerId peer) const;
    // The route to send to peer on, or null while it has none (no offer taken yet).
    Route* SendRoute(PeerId peer) const;

    // Writes a datagram for peer into out (payload, then tail); its size, or 0 when the peer
    // has no route yet or it does not fit.
    std::size_t Seal(PeerId peer, std::span<const std::uint8_t> payload,
                     std::span<const std::uint8_t> tail, std::span<std::uint8_t> out);
    std::size_t Seal(Route& route, std::span<const std::uint8_t> payload,
                     std::span<const std::uint8_t> tail, std::span<std::uint8_t> out);

    // A state that rides in ENet's datagram to the peer (one with reliable data leaves
    // anyway) carries the next sequence number of the direct path, so the two paths
    // together stay sequenced: the number for it, and whether one that arrived is newer
    // than the last taken (counted as stale when not). 0: no route.
    std::uint32_t NextSequence(PeerId peer);
    static std::uint32_t NextSequence(Route& route) { return route.nextOut++; }
    bool TakeSequence(PeerId peer, std::uint32_t seq);

    enum class Verdict : std::uint8_t {
        Accepted,
        Malformed,  // too short, lengths that do not add up
        Unknown,    // no such route, or not from the peer's address
        Forged,     // a tag that does not match
        Stale,      // a sequence number already passed: late, doubled or replayed
    };
    struct Opened {
        PeerId peer = kNoPeer;
        void* link = nullptr;
        std::span<const std::uint8_t> payload;
        std::span<const std::uint8_t> tail;
    };
    Verdict Receive(std::span<const std::uint8_t> datagram, std::uint32_t host, std::uint16_t port,
                    Opened& out);

    struct Counters {
        std::uint64_t offers = 0;  // peers' offers taken: routes to send on
        std::uint64_t sent = 0;
        std::uint64_t accepted = 0;
        std::uint64_t malformed = 0;
        std::uint64_t unknown = 0;
        std::uint64_t forged = 0;
        std::uint64_t stale = 0;
    };
    const Counters& Stats() const { return counters_; }

private:
    bool TakeSequence(Route& route, std::uint32_t seq);

    std::unordered_map<PeerId, Route> routes_;  // nodes stay put, so the index may point in
    IdIndex<Route> index_;                      // looked up for every datagram
    Counters counters_;
};

}  // namespace vx::net
