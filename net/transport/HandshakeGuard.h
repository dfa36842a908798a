// A stateless cookie in front of ENet's handshake, and limits on half-open connections.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "net/transport/Transport.h"

struct _ENetHost;
struct _ENetPeer;

namespace vx::net {

// Limits on connection attempts, per listening port.
struct HandshakeLimits {
    bool requireCookie = true;           // off: plain ENet connects are let through too
    std::size_t halfOpenPerAddress = 8;  // handshakes not yet completed, per IP address
    std::size_t openPerAddress = 64;     // peers of any state per IP (mobile NATs share one)
    std::size_t halfOpenTotal = 512;     // all handshakes in progress at once
    double halfOpenTimeout = 5.0;        // seconds before an unfinished handshake is dropped
    double cookieLifetime = 10.0;        // seconds a cookie stays valid (two windows of this)
};

// Counts of what the guard turned away, for logs and tests.
struct HandshakeStats {
    std::uint64_t cookiesSent = 0;
    std::uint64_t badCookie = 0;  // connect without a cookie, or with a wrong or stale one
    std::uint64_t overLimit = 0;  // half-open limits of the address or of the port
    std::uint64_t malformed = 0;  // datagrams to no peer that are not a single connect
    std::uint64_t timedOut = 0;   // half-open handshakes dropped by the sweep
};

using TransportLog = std::function<void(const std::string&)>;

// The client first asks for a cookie in a datagram of its own ("VXCQ", padded so the answer
// is never larger than the question); the service answers with a keyed hash of the
// client's address and the time window ("VXCA" + 4 bytes), keeping nothing. The client's
// ENet connect carries the cookie in its data word. Only a sender that can receive at its
// address gets this far, and only then does ENet allocate a peer.
class HandshakeGuard {
public:
    static constexpr std::size_t kRequestBytes = 32;
    static constexpr std::size_t kReplyBytes = 8;

    explicit HandshakeGuard(HandshakeLimits limits);

    // Called by ENet's intercept hook for every received datagram: true when handled here
    // (answered or dropped), false to let ENet process it.
    bool OnDatagram(_ENetHost* host);
    // Drops handshakes older than the timeout and writes the refusal summary once a second.
    void Sweep(_ENetHost* host);
    void SetLog(TransportLog log) { log_ = std::move(log); }
    const HandshakeStats& Stats() const { return stats_; }
    const HandshakeLimits& Limits() const { return limits_; }

    // The cookie for an IPv4 address and port (network order) at ENet time ms.
    std::uint32_t CookieFor(std::uint32_t host, std::uint16_t port, std::uint32_t nowMs,
                            int windowsBack = 0) const;

    // A cookie request datagram, and the cookie in a reply (false when it is not one).
    static std::vector<std::uint8_t> Request();
    static bool ParseReply(const std::uint8_t* data, std::size_t size, std::uint32_t& cookie);

private:
    bool OnConnect(_ENetHost* host, const std::uint8_t* data, std::size_t size);
    bool CookieValid(std::uint32_t host, std::uint16_t port, std::uint32_t cookie,
                     std::uint32_t nowMs) const;
    void Refused(std::uint64_t& counter, std::uint32_t address);
    void Summarise(std::uint32_t nowMs);

    HandshakeLimits limits_;
    std::uint64_t key_[2];
    HandshakeStats stats_;
    TransportLog log_;
    std::unordered_map<const _ENetPeer*, std::uint32_t> halfOpenSince_;  // ENet ms
    std::unordered_map<std::uint32_t, std::size_t> halfOpenByAddress_;   // as of the last sweep
    std::size_t halfOpenTotal_ = 0;
    std::uint32_t lastSweep_ = 0;
    // The current second's refusals, summed up in one line.
    std::uint32_t windowStart_ = 0;
    std::uint64_t refusedInWindow_ = 0;
    std::unordered_set<std::uint32_t> refusedAddresses_;
};

// The client half: connects that wait for their cookie before ENet sees them.
class CookieConnector {
public:
    struct Ready {
        PeerId id;
        std::uint32_t host;
        std::uint16_t port;
        std::uint32_t cookie;
    };

    // Asks the service at host:port for a cookie; repeats the question until timeoutMs.
    void Start(_ENetHost* enet, PeerId id, std::uint32_t host, std::uint16_t port,
               std::uint32_t timeoutMs);
    bool Cancel(PeerId id);  // false when id was not waiting
    // From the intercept hook: true when the datagram was a cookie for a pending connect.
    bool OnDatagram(_ENetHost* enet);
    // Asks again where due; moves answered connects to ready and expired ones to failed.
    void Step(_ENetHost* enet, std::vector<Ready>& ready, std::vector<PeerId>& failed);
    bool Empty() const { return pending_.empty(); }

private:
    struct Pending {
        PeerId id;
        std::uint32_t host;
        std::uint16_t port;
        std::uint32_t nextAskMs;
        std::uint32_t deadlineMs;
        bool answered = false;
        std::uint32_t cookie = 0;
    };
    void Ask(_ENetHost* enet, Pending& p);

    std::vector<Pending> pending_;
};

}  // namespace vx::net
