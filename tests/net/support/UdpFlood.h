// A raw UDP socket on loopback that speaks just enough ENet to flood a service's handshake.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "net/transport/HandshakeGuard.h"

namespace vx::net::testing {

class RawUdp {
public:
    // Bound to ip (any 127.x.y.z works on loopback, so a flood can come from its own address).
    explicit RawUdp(const char* ip = "127.0.0.1") {
        fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        ::inet_pton(AF_INET, ip, &a.sin_addr);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        int big = 4 * 1024 * 1024;
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
    }
    ~RawUdp() { ::close(fd_); }
    int Fd() const { return fd_; }
    RawUdp(const RawUdp&) = delete;
    RawUdp& operator=(const RawUdp&) = delete;

    void SendTo(std::uint16_t port, const std::vector<std::uint8_t>& bytes) const {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    // Waits up to timeoutMs for one datagram; empty when none came.
    std::vector<std::uint8_t> Receive(int timeoutMs) const {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return {};
        std::vector<std::uint8_t> buf(2048);
        const auto n = ::recv(fd_, buf.data(), buf.size(), 0);
        buf.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        return buf;
    }
    // Asks the service for a cookie, as a client that can receive at its address does;
    // pump runs the service in between (0 when no answer came).
    template <typename Pump>
    std::uint32_t FetchCookie(std::uint16_t port, Pump&& pump) const {
        for (int attempt = 0; attempt < 20; ++attempt) {
            SendTo(port, HandshakeGuard::Request());
            for (int wait = 0; wait < 50; ++wait) {
                pump();
                auto reply = Receive(1);
                std::uint32_t cookie = 0;
                if (HandshakeGuard::ParseReply(reply.data(), reply.size(), cookie)) return cookie;
            }
        }
        return 0;
    }

private:
    int fd_ = -1;
};

// An ENet connect command to no peer, as enet_host_connect sends it.
inline std::vector<std::uint8_t> EnetConnectDatagram(std::uint32_t connectId, std::uint32_t data) {
    std::vector<std::uint8_t> out;
    auto u8 = [&](std::uint8_t v) { out.push_back(v); };
    auto u16 = [&](std::uint16_t v) { u8(v >> 8), u8(v & 0xFF); };
    auto u32 = [&](std::uint32_t v) { u16(v >> 16), u16(v & 0xFFFF); };
    u16(0x8FFF);  // no peer yet, with a sent time
    u16(1);
    u8(2 | 0x80), u8(0xFF), u16(1);  // connect, acknowledge it; channel 0xFF; sequence 1
    u16(0), u8(0xFF), u8(0xFF);      // our peer id, session ids
    for (std::uint32_t v : {1392u, 65536u, 2u, 0u, 0u, 5000u, 2u, 2u}) u32(v);
    u32(connectId);
    u32(data);
    return out;
}

}  // namespace vx::net::testing
