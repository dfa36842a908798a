// ENet's peer window follows the connections: a host sized for many peers still
// accepts a burst beyond its first window. Hosts sharing one port each serve their peers.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <map>
#include <set>

#include "net/transport/EnetPortSet.h"

namespace vx::net {
namespace {

// Runs real ENet hosts over loopback, with server and clients pumped in turn on a single thread.
// Each loop waits briefly on the server, drains its events and flushes, then does the same for
// every client without waiting, because neither side progresses unless it is serviced. A loop
// stops once the expected count is reached; the ten-second wall-clock deadline only bounds a
// failing run, which the assertions afterwards then catch.
TEST(EnetPeerWindow, AcceptsABurstOfConnectionsBeyondTheFirstWindow) {
    EnetOptions options;
    options.bindHost = "127.0.0.1";
    options.maxPeers = 2000;
    // Every client comes from loopback: the per-address limits make room for them.
    options.handshake.openPerAddress = 1000;
    options.handshake.halfOpenPerAddress = 1000;
    auto server = EnetTransport::Open(options, nullptr);
    ASSERT_TRUE(server);
    const std::string address = "127.0.0.1:" + std::to_string(server->BoundPort());
    constexpr int kClients = 150;  // more than twice the first window
    std::vector<std::unique_ptr<EnetTransport>> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(EnetTransport::Open({}, nullptr));
        clients.back()->Connect(address);
    }
    int connected = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (connected < kClients && std::chrono::steady_clock::now() < end) {
        server->Wait(1);
        TransportEvent e;
        while (server->Poll(e))
            if (e.kind == TransportEvent::Kind::Connected) ++connected;
        server->Flush();
        for (auto& c : clients) {
            // The events themselves are not needed, but polling moves the client's half of the
            // handshake along.
            while (c->Poll(e)) {
            }
            c->Flush();
        }
    }
    EXPECT_EQ(connected, kClients);
    EXPECT_EQ(server->ActivePeers(), static_cast<std::size_t>(kClients));
}

TEST(EnetPortSet, HostsSharingAPortAnswerEveryClientThroughItsOwnHost) {
    EnetOptions options;
    options.bindHost = "127.0.0.1";
    options.maxPeers = 64;
    options.reusePort = true;
    // All twelve clients share one source address, so the per-address limit must admit them
    // together.
    options.handshake.openPerAddress = 64;
    auto server = EnetPortSet::Open(options, 3, nullptr);
    ASSERT_TRUE(server);
    const auto ports = server->Ports();
    ASSERT_EQ(ports.size(), 3u);
    EXPECT_EQ(ports[0], ports[1]);
    EXPECT_EQ(ports[0], ports[2]);
    constexpr int kClients = 12;
    std::vector<std::unique_ptr<EnetTransport>> clients;
    std::vector<PeerId> toServer;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(EnetTransport::Open({}, nullptr));
        // Every client dials the same port, which leaves the choice of host to the kernel.
        toServer.push_back(clients.back()->Connect("127.0.0.1:" + std::to_string(ports[0])));
    }
    std::map<int, int> echoed;  // client -> the byte it got back
    std::set<std::size_t> hostsUsed;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The map counts distinct clients, so a repeated echo cannot end the loop early.
    while (echoed.size() < kClients && std::chrono::steady_clock::now() < end) {
        server->Wait(1);
        TransportEvent e;
        while (server->Poll(e)) {
            if (e.kind != TransportEvent::Kind::Received) continue;
            // The low four bits of the peer id are taken as the host it belongs to.
            hostsUsed.insert(e.peer & 0xF);
            // The offset tells a reply from the original: client 3 sends 3 and gets back 103. The
            // largest, 11 + 100 = 111, still fits a byte.
            const std::uint8_t reply = e.data[0] + 100;
            server->Send(e.peer, Channel::Reliable, std::span<const std::uint8_t>(&reply, 1));
        }
        server->Flush();
        for (int i = 0; i < kClients; ++i) {
            while (clients[i]->Poll(e)) {
                if (e.kind == TransportEvent::Kind::Connected) {
                    const auto id = static_cast<std::uint8_t>(i);
                    clients[i]->Send(toServer[i], Channel::Reliable,
                                     std::span<const std::uint8_t>(&id, 1));
                }
                if (e.kind == TransportEvent::Kind::Received) echoed[i] = e.data[0];
            }
            clients[i]->Flush();
        }
    }
    ASSERT_EQ(echoed.size(), static_cast<std::size_t>(kClients));
    // A reply routed to the wrong client would show another index plus 100.
    for (const auto& [i, got] : echoed) EXPECT_EQ(got, i + 100) << i;
    // The kernel spreads twelve senders over more than one of the three.
    EXPECT_GT(hostsUsed.size(), 1u);
}

}  // namespace
}  // namespace vx::net
