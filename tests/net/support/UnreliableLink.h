// A UDP link between one client and a service that loses, doubles and swaps datagrams.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "UdpFlood.h"

namespace vx::net::testing {

inline std::uint16_t PortOf(int fd) {
    sockaddr_in a{};
    socklen_t n = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    return ntohs(a.sin_port);
}

// Timeouts for the two ends of a link below. It loses one datagram in five, so one reliable
// datagram in a few hundred is lost four or five times in a row, and ENet's resends, each
// twice as late as the one before, then pass the 5 s after which a peer of the default 10 s
// timeout is dropped. The tests are about order and duplicates, not about that policy.
inline constexpr std::uint32_t kLossyLinkTimeoutMs = 120000;

// Forwards between one client and the service, and from the moment it is told to, loses,
// doubles and swaps datagrams in both directions by a fixed pattern.
class UnreliableLink {
public:
    using Bytes = std::vector<std::uint8_t>;
    explicit UnreliableLink(std::uint16_t servicePort) : servicePort_(servicePort) {}
    std::uint16_t Port() const { return PortOf(front_.Fd()); }
    bool faulty = false;

    void Pump() {
        for (Bytes d = ReadFrom(front_, &client_); !d.empty(); d = ReadFrom(front_, &client_))
            Forward(std::move(d), true);
        for (Bytes d = ReadFrom(back_, nullptr); !d.empty(); d = ReadFrom(back_, nullptr))
            Forward(std::move(d), false);
    }
    int lost = 0, doubled = 0, swapped = 0;
    // Delivers again, in their order, the first datagrams that passed each way: old
    // datagrams of a live session, as an attacker who saw them would send them.
    void Replay() {
        for (int up = 0; up < 2; ++up)
            for (const Bytes& d : seen_[up]) Deliver(d, up == 1);
    }

private:
    static Bytes ReadFrom(const RawUdp& s, sockaddr_in* from) {
        Bytes buf(4096);
        sockaddr_in a{};
        socklen_t n = sizeof a;
        const auto got = ::recvfrom(s.Fd(), buf.data(), buf.size(), MSG_DONTWAIT,
                                    reinterpret_cast<sockaddr*>(&a), &n);
        if (got <= 0) return {};
        if (from) *from = a;
        buf.resize(static_cast<std::size_t>(got));
        return buf;
    }
    void Deliver(const Bytes& d, bool up) {
        if (up)
            back_.SendTo(servicePort_, d);
        else
            ::sendto(front_.Fd(), d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&client_),
                     sizeof client_);
    }
    void Forward(Bytes d, bool up) {
        const int n = ++count_[up];
        if (faulty && seen_[up].size() < kKept) seen_[up].push_back(d);
        auto& late = late_[up];
        if (!faulty) return Deliver(d, up);
        if (n % 5 == 0) {
            ++lost;
        } else if (n % 7 == 0) {
            ++doubled;
            Deliver(d, up);
            Deliver(d, up);
        } else if (n % 11 == 0) {
            ++swapped;
            late = std::move(d);  // goes after the next one
            return;
        } else {
            Deliver(d, up);
        }
        if (!late.empty()) Deliver(std::exchange(late, {}), up);
    }

    std::uint16_t servicePort_;
    RawUdp front_;  // the client's side
    RawUdp back_;   // what the service sees as the client
    sockaddr_in client_{};
    int count_[2] = {0, 0};
    Bytes late_[2];
    static constexpr std::size_t kKept = 64;
    std::vector<Bytes> seen_[2];
};

}  // namespace vx::net::testing
