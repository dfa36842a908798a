// ENet's peer window follows the connections: a host sized for many peers still
// accepts a burst beyond its first window, and walks few slots while few are used.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "net/transport/EnetTransport.h"

namespace vx::net {
namespace {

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
            while (c->Poll(e)) {
            }
            c->Flush();
        }
    }
    EXPECT_EQ(connected, kClients);
    EXPECT_EQ(server->ActivePeers(), static_cast<std::size_t>(kClients));
}

}  // namespace
}  // namespace vx::net
