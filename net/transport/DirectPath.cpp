// Sealing and verifying direct datagrams: offers, tags, sequence numbers.
#include "net/transport/DirectPath.h"

#include <cstring>

#include "net/transport/LittleEndian.h"
#include "net/transport/SecureRandom.h"
#include "net/transport/SipHash.h"

namespace vx::net {
namespace {

// The two differ in their last letter, so an offer is never taken for a datagram, nor a datagram
// for an offer.
constexpr std::uint8_t kDatagramMagic[4] = {'V', 'X', 'D', 'S'};
constexpr std::uint8_t kOfferMagic[4] = {'V', 'X', 'D', 'O'};

}  // namespace

bool DirectPath::Claims(std::span<const std::uint8_t> d) {
    return d.size() >= 4 && std::memcmp(d.data(), kDatagramMagic, 4) == 0;
}

// The route is reset in place, so pointers to it stay good, but it can't send again until Accept
// takes a new offer from the peer.
DirectPath::Offer DirectPath::Open(PeerId peer, std::uint32_t host, std::uint16_t port, void* link) {
    Route& r = routes_[peer];
    r = Route{};
    r.peer = peer;
    r.link = link;
    r.host = host;
    r.port = port;
    // The key the peer will seal with and Receive checks against; the one for sending comes from
    // the peer's own offer.
    SecureRandomBytes({reinterpret_cast<std::uint8_t*>(r.inKey), sizeof r.inKey});
    index_.Insert(peer, &r);
    Offer offer{};
    std::memcpy(offer.data(), kOfferMagic, 4);
    StoreLittleEndian<std::uint32_t>(offer.data() + 4, peer);
    std::memcpy(offer.data() + 8, r.inKey, sizeof r.inKey);
    return offer;
}

bool DirectPath::Accept(PeerId peer, std::span<const std::uint8_t> offer) {
    Route* r = index_.Find(peer);
    // The exact size is checked before any byte is read, so the loads below stay inside the offer.
    if (!r || offer.size() != kOfferBytes || std::memcmp(offer.data(), kOfferMagic, 4) != 0)
        return false;
    const auto route = LoadLittleEndian<std::uint32_t>(offer.data() + 4);
    // A repeated offer would restart the numbering the peer has already passed.
    if (r->canSend) return false;
    if (route == kNoPeer) return false;
    // This is the peer's id for this side, which it looks up in its own index; it need not equal
    // peer.
    r->outRoute = route;
    std::memcpy(r->outKey, offer.data() + 8, sizeof r->outKey);
    // Numbering starts at 1 because the receiver's lastIn starts at 0 and a number must be past
    // it.
    r->nextOut = 1;
    r->canSend = true;
    ++counters_.offers;
    return true;
}

void DirectPath::Forget(PeerId peer) {
    // The index points into routes_, so its entry goes first. A Route pointer got from SendRoute
    // is dead after this.
    index_.Erase(peer);
    routes_.erase(peer);
}

bool DirectPath::CanSend(PeerId peer) const {
    return SendRoute(peer) != nullptr;
}

DirectPath::Route* DirectPath::SendRoute(PeerId peer) const {
    Route* r = index_.Find(peer);
    return r && r->canSend ? r : nullptr;
}

// Uses the number up: Seal draws from the same counter, so a state sent through ENet and one sent
// direct never share one.
std::uint32_t DirectPath::NextSequence(PeerId peer) {
    Route* r = SendRoute(peer);
    return r ? NextSequence(*r) : 0;
}

bool DirectPath::TakeSequence(PeerId peer, std::uint32_t seq) {
    Route* r = index_.Find(peer);
    return r && TakeSequence(*r, seq);
}

// With lastIn 10, number 15 is taken, and 12 arriving after it is stale since 12 - 15 is negative.
// Across the wrap, 1 after 0xFFFFFFFF differs by 2 and is taken. Gaps are accepted; nothing waits
// for a missing number.
bool DirectPath::TakeSequence(Route& r, std::uint32_t seq) {
    // Past the last one taken, by serial number arithmetic: the count may wrap.
    if (static_cast<std::int32_t>(seq - r.lastIn) <= 0) {
        ++counters_.stale;
        return false;
    }
    r.lastIn = seq;
    return true;
}

std::size_t DirectPath::Seal(PeerId peer, std::span<const std::uint8_t> payload,
                             std::span<const std::uint8_t> tail, std::span<std::uint8_t> out) {
    Route* r = SendRoute(peer);
    return r ? Seal(*r, payload, tail, out) : 0;
}

std::size_t DirectPath::Seal(Route& route, std::span<const std::uint8_t> payload,
                             std::span<const std::uint8_t> tail, std::span<std::uint8_t> out) {
    const std::size_t size = kOverhead + payload.size() + tail.size();
    // Every refusal comes before nextOut moves, so a failed call uses up no number. The payload
    // limit is what its 16-bit length field can hold.
    if (!route.canSend || size > out.size() || payload.size() > 0xFFFF) return 0;
    std::uint8_t* p = out.data();
    std::memcpy(p, kDatagramMagic, 4);
    StoreLittleEndian<std::uint32_t>(p + 4, route.outRoute);
    StoreLittleEndian<std::uint32_t>(p + 8, route.nextOut++);
    StoreLittleEndian<std::uint16_t>(p + 12, static_cast<std::uint16_t>(payload.size()));
    if (!payload.empty()) std::memcpy(p + kHeaderBytes, payload.data(), payload.size());
    if (!tail.empty()) std::memcpy(p + kHeaderBytes + payload.size(), tail.data(), tail.size());
    // The tag covers header, payload and tail, so it has to be written last. A payload of 100 and
    // a tail of 18 make 140 bytes, with the tag at 132.
    const std::size_t body = size - kTagBytes;
    StoreLittleEndian<std::uint64_t>(p + body, SipHash(route.outKey, {p, body}));
    ++counters_.sent;
    return size;
}

// The checks run from cheap to costly, and the sequence number is taken last: a datagram with a
// bad tag must not move lastIn, or it would make the peer's real ones stale.
DirectPath::Verdict DirectPath::Receive(std::span<const std::uint8_t> d, std::uint32_t host,
                                        std::uint16_t port, Opened& out) {
    auto refuse = [](std::uint64_t& counter, Verdict v) {
        ++counter;
        return v;
    };
    if (!Claims(d) || d.size() < kOverhead) return refuse(counters_.malformed, Verdict::Malformed);
    const std::uint8_t* p = d.data();
    const auto payload = LoadLittleEndian<std::uint16_t>(p + 12);
    // Also keeps the tail's length below from wrapping under zero.
    if (kOverhead + payload > d.size()) return refuse(counters_.malformed, Verdict::Malformed);
    Route* r = index_.Find(LoadLittleEndian<std::uint32_t>(p + 4));
    if (!r || r->host != host || r->port != port) return refuse(counters_.unknown, Verdict::Unknown);
    const std::size_t body = d.size() - kTagBytes;
    if (SipHash(r->inKey, d.first(body)) != LoadLittleEndian<std::uint64_t>(p + body))
        return refuse(counters_.forged, Verdict::Forged);
    // TakeSequence counts the stale one itself, so refuse is not used here.
    if (!TakeSequence(*r, LoadLittleEndian<std::uint32_t>(p + 8))) return Verdict::Stale;
    out.peer = r->peer;
    out.link = r->link;
    // Both spans point into d, so they last only as long as the caller's buffer. The tail has no
    // length field; it is what remains: 132 - 14 - 100 = 18 bytes in a datagram of 140.
    out.payload = d.subspan(kHeaderBytes, payload);
    out.tail = d.subspan(kHeaderBytes + payload, body - kHeaderBytes - payload);
    ++counters_.accepted;
    return Verdict::Accepted;
}

}  // namespace vx::net
