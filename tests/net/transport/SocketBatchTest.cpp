// A listening host's batched socket: many datagrams per call, and junk skipped without ending a pass.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "UdpFlood.h"
#include "net/transport/EnetTransport.h"

namespace vx::net {
namespace {

std::unique_ptr<EnetTransport> Listening() {
    EnetOptions options;
    options.bindHost = "127.0.0.1";
    options.maxPeers = 64;
    options.handshake.halfOpenPerAddress = 64;  // every client comes from loopback
    return EnetTransport::Open(options, nullptr);
}

// Each client sends its index once connected; the server answers every message with the
// index plus 100. Returns the clients answered; peers gets the server's side of each.
std::set<int> EchoRound(EnetTransport& server, int clients, std::vector<PeerId>* peers = nullptr) {
    const std::string address = "127.0.0.1:" + std::to_string(server.BoundPort());
    std::vector<std::unique_ptr<EnetTransport>> c;
    std::vector<PeerId> to;
    for (int i = 0; i < clients; ++i) {
        c.push_back(EnetTransport::Open({}, nullptr));
        to.push_back(c.back()->Connect(address));
    }
    std::set<int> answered;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (static_cast<int>(answered.size()) < clients && std::chrono::steady_clock::now() < end) {
        server.Wait(1);
        TransportEvent e;
        while (server.Poll(e))
            if (e.kind == TransportEvent::Kind::Received) {
                if (peers) peers->push_back(e.peer);
                const std::uint8_t reply = e.data[0] + 100;
                server.Send(e.peer, Channel::Unreliable, std::span<const std::uint8_t>(&reply, 1));
            }
        server.Flush();
        for (int i = 0; i < clients; ++i) {
            while (c[i]->Poll(e)) {
                if (e.kind == TransportEvent::Kind::Connected) {
                    const auto id = static_cast<std::uint8_t>(i);
                    c[i]->Send(to[i], Channel::Reliable, std::span<const std::uint8_t>(&id, 1));
                }
                if (e.kind == TransportEvent::Kind::Received && e.data[0] == i + 100)
                    answered.insert(i);
            }
            c[i]->Flush();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return answered;
}

TEST(SocketBatch, AListeningHostSendsAndReadsManyDatagramsPerCall) {
    auto server = Listening();
    ASSERT_TRUE(server);
    std::vector<PeerId> peers;
    ASSERT_EQ(EchoRound(*server, 40, &peers).size(), 40u);
    // One message to every peer in one flush: ENet's own socket calls reach the batch (they
    // would not if the library's calls were no longer routed here) and leave in one call.
    const auto before = server->BatchCounters();
    const auto sentBefore = server->Stats().datagramsSent;
    const std::uint8_t byte = 7;
    for (auto p : peers) server->Send(p, Channel::Unreliable, std::span<const std::uint8_t>(&byte, 1));
    server->Flush();
    const auto after = server->BatchCounters();
    EXPECT_EQ(server->Stats().datagramsSent - sentBefore, 40u);
    EXPECT_EQ(after.sendCalls - before.sendCalls, 1u);
    EXPECT_GT(after.receiveCalls, 0u);
    EXPECT_EQ(after.dropped, 0u);
}

TEST(SocketBatch, ADatagramLargerThanEnetReadsIsSkippedAndTheHostGoesOn) {
    auto server = Listening();
    ASSERT_TRUE(server);
    testing::RawUdp junk;
    junk.SendTo(server->BoundPort(), std::vector<std::uint8_t>(6000, 0xAB));
    junk.SendTo(server->BoundPort(), std::vector<std::uint8_t>(3, 0x00));  // too short for ENet
    EXPECT_EQ(EchoRound(*server, 3).size(), 3u);
    EXPECT_EQ(server->BatchCounters().dropped, 1u);
}

}  // namespace
}  // namespace vx::net
