// Acknowledgement datagrams held back until the next datagram to the same peer carries them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <unordered_map>

struct _ENetAddress;
struct iovec;

namespace vx::net {

// ENet answers every datagram carrying reliable data with a datagram of acknowledgements
// as soon as it has read it. A side that sends anyway a moment later (a client's state
// stream, the service's send tick) need not pay the kernel for a datagram of its own:
// while a hold is active for a socket, an acknowledgements-only datagram waits, for at
// most holdMs, and rides at the end of the next datagram to the same peer (ENet reads
// the commands of a datagram in any mix). What waits longer leaves on its own.
// Nothing is acknowledged that ENet did not acknowledge, nothing is dropped, and a
// connect or its verification first sends what waits for its address, so a new session
// never carries an older one's acknowledgements.
class AckHold {
public:
    // holdMs 0: nothing is held. mergedBytes: the largest datagram a join may make.
    AckHold(std::uint32_t holdMs, std::size_t mergedBytes);

    // Makes this hold the one its socket's sends on this thread go through, until the
    // scope ends; the scope's end sends what has waited its time.
    class Scope {
    public:
        Scope(AckHold& hold, int socket);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        AckHold* previous_;
    };
    static AckHold* Active(int socket);

    // Sends the datagram (with what waits for its peer), or holds it; returns what the
    // socket send would, its length for a held one.
    int Send(const _ENetAddress* address, const iovec* buffers, std::size_t count);
    // Sends everything held since before now - holdMs (all of it with all), in the order held.
    void Release(std::uint32_t now, bool all);
    std::size_t Waiting() const { return held_.size(); }
    // Hands what waits for the peer (an ENet datagram: header and commands) to a datagram
    // sent outside ENet that carries it, if it fits in out; its size, 0 for none.
    std::size_t Take(std::uint32_t host, std::uint16_t port, std::uint16_t peerKey,
                     std::span<std::uint8_t> out);

    struct Counters {
        std::uint64_t held = 0;    // acknowledgement datagrams ENet handed over and we kept
        std::uint64_t joined = 0;  // of those, carried by a later datagram, never sent alone
    };
    const Counters& Stats() const { return counters_; }
    std::uint32_t HoldMs() const { return holdMs_; }

private:
    // ENet's short header and the most commands it puts in one datagram.
    static constexpr std::size_t kHeldBytes = 2 + 32 * 8;
    // What one peer's acknowledgements so far come to: ENet's short header and the commands.
    struct Held {
        std::uint32_t host = 0;
        std::uint16_t port = 0;
        std::uint32_t since = 0;  // ENet's clock, milliseconds
        std::uint16_t size = 0;
        std::array<std::uint8_t, kHeldBytes> bytes{};
    };
    static std::uint64_t Key(std::uint32_t host, std::uint16_t port, std::uint16_t peerKey);
    int SendHeld(Held& h);
    void ReleaseAddress(std::uint32_t host, std::uint16_t port);

    std::uint32_t holdMs_;
    std::size_t mergedBytes_;
    int socket_ = -1;  // set by the scope in progress
    std::unordered_map<std::uint64_t, Held> held_;
    std::deque<std::pair<std::uint64_t, std::uint32_t>> order_;  // key and since, oldest first
    static constexpr std::size_t kLargest = 4096;  // ENet's largest datagram
    std::array<std::uint8_t, kLargest> scratch_{};
    Counters counters_;
};

}  // namespace vx::net
