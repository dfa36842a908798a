// Cookie handshake and half-open limits, working on ENet's raw datagrams.
#include "net/transport/HandshakeGuard.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstring>

#include "net/transport/SecureRandom.h"
#include "net/transport/SipHash.h"

namespace vx::net {
namespace {

// Both halves of the cookie handshake work here on raw datagrams. On the service, OnDatagram
// answers cookie requests, leaves traffic for existing peers to ENet and hands the rest to
// OnConnect, which checks the cookie and the half-open counts. OnConnect only raises those counts,
// so Sweep has to run regularly to rebuild them from ENet's peers. On the client, Start queues a
// connect and asks for a cookie, OnDatagram stores the answer, and Step hands the connect on or
// gives it up.
constexpr std::uint8_t kRequestMagic[4] = {'V', 'X', 'C', 'Q'};
constexpr std::uint8_t kReplyMagic[4] = {'V', 'X', 'C', 'A'};
// Either datagram can be lost, so the question is repeated. With a 1000 ms timeout and frequent
// steps, that makes about four requests: at 0, 250, 500 and 750 ms.
constexpr std::uint32_t kAskEveryMs = 250;

// ENET_PEER_STATE_CONNECTING, the state of a peer this host is dialling itself, is not counted.
bool HalfOpen(const ENetPeer& p) {
    return p.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT ||
           p.state == ENET_PEER_STATE_CONNECTION_PENDING ||
           p.state == ENET_PEER_STATE_CONNECTION_SUCCEEDED;
}

// Copies because the bytes may not be aligned for a 32-bit read. The value keeps its network
// order; the caller converts it.
std::uint32_t ReadU32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

}  // namespace

// The key is drawn anew for each guard, so cookies do not carry over a restart.
HandshakeGuard::HandshakeGuard(HandshakeLimits limits) : limits_(limits) {
    SecureRandomBytes({reinterpret_cast<std::uint8_t*>(key_), sizeof key_});
}

std::uint32_t HandshakeGuard::CookieFor(std::uint32_t host, std::uint16_t port, std::uint32_t nowMs,
                                        int windowsBack) const {
    // The floor of 1 ms keeps a zero or negative lifetime from causing a division by zero below.
    const auto windowMs = static_cast<std::uint32_t>(std::max(1.0, limits_.cookieLifetime * 1000));
    // With a 10 s lifetime, 25000 ms falls in window 2, and one window back is 1. In window 0, one
    // back wraps to the largest value, which is just another number to hash.
    const std::uint64_t window = nowMs / windowMs - static_cast<std::uint64_t>(windowsBack);
    // The port fills the low 16 bits and the host the 32 above, so no two address pairs share a
    // word.
    const std::uint64_t words[2] = {(static_cast<std::uint64_t>(host) << 16) | port, window};
    return static_cast<std::uint32_t>(
        SipHash(key_, {reinterpret_cast<const std::uint8_t*>(words), sizeof words}));
}

// Taking the previous window too keeps a cookie from expiring just after it was issued. With 10 s
// windows, one issued at 25000 ms is good until 39999 ms, so a cookie lives between one and two
// lifetimes.
bool HandshakeGuard::CookieValid(std::uint32_t host, std::uint16_t port, std::uint32_t cookie,
                                 std::uint32_t nowMs) const {
    return cookie == CookieFor(host, port, nowMs, 0) || cookie == CookieFor(host, port, nowMs, 1);
}

std::vector<std::uint8_t> HandshakeGuard::Request() {
    std::vector<std::uint8_t> out(kRequestBytes, 0);
    std::memcpy(out.data(), kRequestMagic, 4);
    return out;
}

bool HandshakeGuard::ParseReply(const std::uint8_t* data, std::size_t size, std::uint32_t& cookie) {
    // The size is tested first, so the comparison and the read at offset 4 stay within the
    // datagram. The cookie is left untouched on failure.
    if (size != kReplyBytes || std::memcmp(data, kReplyMagic, 4) != 0) return false;
    cookie = ENET_NET_TO_HOST_32(ReadU32(data + 4));
    return true;
}

// The counter is one of the totals in stats_, so one call keeps the lifetime total and the current
// second's summary in step.
void HandshakeGuard::Refused(std::uint64_t& counter, std::uint32_t address) {
    ++counter;
    ++refusedInWindow_;
    // Bounded: a spoofing flood names many addresses, and the count is what matters.
    if (refusedAddresses_.size() < 4096) refusedAddresses_.insert(address);
}

bool HandshakeGuard::OnDatagram(ENetHost* host) {
    const std::uint8_t* data = host->receivedData;
    const std::size_t size = host->receivedDataLength;
    const std::uint32_t from = host->receivedAddress.host;
    if (size >= 4 && std::memcmp(data, kRequestMagic, 4) == 0) {
        // Never answer with more bytes than were asked with: no use for reflection.
        if (size < kRequestBytes) {
            Refused(stats_.malformed, from);
            return true;
        }
        std::uint8_t reply[kReplyBytes];
        std::memcpy(reply, kReplyMagic, 4);
        // Bound to the address the request came from, and to serviceTime, the same clock OnConnect
        // checks against.
        const std::uint32_t cookie =
            ENET_HOST_TO_NET_32(CookieFor(from, host->receivedAddress.port, host->serviceTime));
        std::memcpy(reply + 4, &cookie, 4);
        ENetBuffer buffer{reply, sizeof reply};
        enet_socket_send(host->socket, &host->receivedAddress, &buffer, 1);
        ++stats_.cookiesSent;
        return true;
    }
    if (size < 2) return false;  // ENet drops it itself
    const std::uint16_t word =
        ENET_NET_TO_HOST_16(static_cast<std::uint16_t>(data[0] | data[1] << 8));
    // What remains is the peer id; a connect carries the maximum, as it has no peer yet. For
    // 0x8FFF, the sent time flag is masked off and 0xFFF is left, so the datagram goes on to the
    // connect checks.
    const std::uint16_t peerId =
        word & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    // Datagrams to an existing peer are ENet's to check (session ids, sequence numbers).
    if (peerId != ENET_PROTOCOL_MAXIMUM_PEER_ID) return false;
    // The commands inside cannot be inspected without unpacking them, so the single-connect rule
    // could not be enforced.
    if (word & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) {
        Refused(stats_.malformed, from);
        return true;
    }
    const std::size_t header = (word & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? 4 : 2;
    // If the sent time flag is set on a datagram shorter than 4 bytes, the subtraction wraps to a
    // huge size, which OnConnect refuses before it reads any data.
    return OnConnect(host, data + header, size - header);
}

// To no peer, ENet acts only on connects; one datagram could carry many, so only a
// datagram of exactly one connect with a good cookie, within the limits, goes through.
bool HandshakeGuard::OnConnect(ENetHost* host, const std::uint8_t* data, std::size_t size) {
    const std::uint32_t from = host->receivedAddress.host;
    // The exact size leaves no room for a second command, and testing it first means data[0]
    // exists when it is read.
    if (size != sizeof(ENetProtocolConnect) ||
        (data[0] & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT) {
        Refused(stats_.malformed, from);
        return true;
    }
    ENetProtocolConnect connect;
    std::memcpy(&connect, data, sizeof connect);
    // Without the cookie requirement the half-open limits below still apply.
    if (limits_.requireCookie) {
        const std::uint32_t cookie = ENET_NET_TO_HOST_32(connect.data);
        if (!CookieValid(from, host->receivedAddress.port, cookie, host->serviceTime)) {
            Refused(stats_.badCookie, from);
            return true;
        }
    }
    // Counted as of the last sweep plus what passed since: no walk over every peer for each
    // datagram of a flood. A repeated connect counts again until the next sweep.
    if (halfOpenTotal_ >= limits_.halfOpenTotal) {
        Refused(stats_.overLimit, from);
        return true;
    }
    // Looked up only after the total check, because the lookup adds an entry for a new address.
    // Once the total is reached, a flood no longer grows this map.
    auto& here = halfOpenByAddress_[from];
    if (here >= limits_.halfOpenPerAddress) {
        Refused(stats_.overLimit, from);
        return true;
    }
    // Counted before ENet has made the peer. If ENet turns the connect down, the next sweep
    // corrects the count.
    ++here;
    ++halfOpenTotal_;
    return false;
}

void HandshakeGuard::Sweep(ENetHost* host) {
    const std::uint32_t now = host->serviceTime;
    // Cheap to call often, as it works at most every 100 ms. Unsigned subtraction keeps the
    // interval right when the clock wraps.
    if (now - lastSweep_ < 100) return;
    lastSweep_ = now;
    const auto timeoutMs = static_cast<std::uint32_t>(limits_.halfOpenTimeout * 1000);
    // Recounted from the peers themselves, which replaces the running estimate OnConnect has built
    // up.
    halfOpenByAddress_.clear();
    halfOpenTotal_ = 0;
    for (std::size_t i = 0; i < host->peerCount; ++i) {
        ENetPeer* p = &host->peers[i];
        if (!HalfOpen(*p)) {
            // ENet reuses peer slots, so a stale start time would make the next handshake in this
            // slot look old.
            halfOpenSince_.erase(p);
            continue;
        }
        // An existing entry keeps its first time, so the age runs from the first sweep that saw
        // the handshake. With a 5 s timeout, one first seen at 1000 ms is dropped by the first
        // sweep after 6000 ms.
        auto [it, fresh] = halfOpenSince_.emplace(p, now);
        // Not yet handed out as connected, so no one has been told of this peer.
        if (!fresh && now - it->second > timeoutMs &&
            p->state != ENET_PEER_STATE_CONNECTION_SUCCEEDED) {
            // Frees the slot without telling the other side. Skipping the counting below makes its
            // place available at once.
            enet_peer_reset(p);
            halfOpenSince_.erase(it);
            ++stats_.timedOut;
            continue;
        }
        ++halfOpenByAddress_[p->address.host];
        ++halfOpenTotal_;
    }
    Summarise(now);
}

void HandshakeGuard::Summarise(std::uint32_t nowMs) {
    // Quiet seconds log nothing, but the window still restarts, so each line covers only recent
    // refusals.
    if (nowMs - windowStart_ < 1000) return;
    if (refusedInWindow_ > 0 && log_) {
        log_("refused " + std::to_string(refusedInWindow_) + " connection attempts from " +
             std::to_string(refusedAddresses_.size()) +
             " addresses in the last second (totals: " + std::to_string(stats_.badCookie) +
             " without a valid cookie, " + std::to_string(stats_.overLimit) +
             " over the half-open limits, " + std::to_string(stats_.malformed) + " malformed, " +
             std::to_string(stats_.timedOut) + " timed out)");
    }
    windowStart_ = nowMs;
    refusedInWindow_ = 0;
    refusedAddresses_.clear();
}

// ---------------------------------------------------------------- client

void CookieConnector::Start(ENetHost* enet, PeerId id, std::uint32_t host, std::uint16_t port,
                            std::uint32_t timeoutMs) {
    const std::uint32_t now = enet_time_get();
    // The deadline may wrap past zero, which Step's signed comparison allows for.
    pending_.push_back({id, host, port, now, now + timeoutMs});
    Ask(enet, pending_.back());
}

void CookieConnector::Ask(ENetHost* enet, Pending& p) {
    const auto request = HandshakeGuard::Request();
    ENetAddress to{p.host, p.port};
    // ENetBuffer takes a non-const pointer, though sending only reads from it.
    ENetBuffer buffer{const_cast<std::uint8_t*>(request.data()), request.size()};
    enet_socket_send(enet->socket, &to, &buffer, 1);
    p.nextAskMs = enet_time_get() + kAskEveryMs;
}

bool CookieConnector::Cancel(PeerId id) {
    return std::erase_if(pending_, [&](const Pending& p) { return p.id == id; }) > 0;
}

bool CookieConnector::OnDatagram(ENetHost* enet) {
    std::uint32_t cookie = 0;
    if (!HandshakeGuard::ParseReply(enet->receivedData, enet->receivedDataLength, cookie))
        return false;
    // Every connect waiting on this address takes the cookie, since it depends on the client's
    // address and the time, not on the connect.
    for (auto& p : pending_)
        if (p.host == enet->receivedAddress.host && p.port == enet->receivedAddress.port) {
            p.answered = true;
            p.cookie = cookie;
        }
    return true;  // a stray reply is nothing ENet could read either
}

void CookieConnector::Step(ENetHost* enet, std::vector<Ready>& ready, std::vector<PeerId>& failed) {
    const std::uint32_t now = enet_time_get();
    for (auto it = pending_.begin(); it != pending_.end();) {
        // An answer is looked at before the deadline, so a cookie that came in time still counts
        // if this step runs late. Times are compared as signed differences: at 5, a deadline of
        // 0xFFFFFFF0 is 21 ms past, not far ahead.
        if (it->answered) {
            ready.push_back({it->id, it->host, it->port, it->cookie});
        } else if (static_cast<std::int32_t>(now - it->deadlineMs) >= 0) {
            failed.push_back(it->id);
        } else {
            if (static_cast<std::int32_t>(now - it->nextAskMs) >= 0) Ask(enet, *it);
            ++it;
            continue;
        }
        // Reached only by answered or expired entries; waiting ones have already moved on.
        it = pending_.erase(it);
    }
}

}  // namespace vx::net
