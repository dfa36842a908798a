// Several UDP ports behind one transport: every peer is reached through the port it came in on.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "net/transport/EnetPortSet.h"

namespace vx::net {
namespace {

// Opens one server on two loopback ports and connects one client to each. A connected client sends
// its index as a single reliable byte, and the server answers the peer id that message came with,
// adding 100 to the byte. One thread drives both ends, so every pass of the loop services the
// server and then both clients until both answers are in or five seconds are over.
TEST(EnetPortSet, RoutesEachPeerThroughItsOwnPortOverLoopback) {
    EnetOptions options;
    options.bindHost = "127.0.0.1";
    options.maxPeers = 8;
    auto server = EnetPortSet::Open(options, 2, nullptr);
    ASSERT_TRUE(server);
    const auto ports = server->Ports();
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_NE(ports[0], ports[1]);

    std::unique_ptr<EnetTransport> clients[2];
    PeerId toServer[2];
    for (int i = 0; i < 2; ++i) {
        clients[i] = EnetTransport::Open({}, nullptr);
        toServer[i] = clients[i]->Connect("127.0.0.1:" + std::to_string(ports[i]));
    }
    std::map<std::uint8_t, PeerId> peerBySender;  // first byte says which client sent it
    std::map<int, std::uint8_t> echoed;
    bool sent[2] = {false, false};
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (echoed.size() < 2 && std::chrono::steady_clock::now() < end) {
        server->Wait(1);
        TransportEvent e;
        while (server->Poll(e)) {
            if (e.kind != TransportEvent::Kind::Received) continue;
            peerBySender[e.data[0]] = e.peer;
            // Client 0 is owed 100 and client 1 is owed 101, so an answer sent out to the wrong
            // client shows up as a wrong value below.
            const std::uint8_t reply = e.data[0] + 100;
            server->Send(e.peer, Channel::Reliable, std::span<const std::uint8_t>(&reply, 1));
        }
        server->Flush();
        for (int i = 0; i < 2; ++i) {
            while (clients[i]->Poll(e)) {
                // The message waits for the Connected event, and the flag keeps it to one per
                // client.
                if (e.kind == TransportEvent::Kind::Connected && !sent[i]) {
                    const std::uint8_t id = static_cast<std::uint8_t>(i);
                    clients[i]->Send(toServer[i], Channel::Reliable,
                                     std::span<const std::uint8_t>(&id, 1));
                    sent[i] = true;
                }
                if (e.kind == TransportEvent::Kind::Received) echoed[i] = e.data[0];
            }
            clients[i]->Flush();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The loop also ends on its deadline, so a missing answer has to stop the test here.
    ASSERT_EQ(echoed.size(), 2u);
    EXPECT_EQ(echoed[0], 100);
    EXPECT_EQ(echoed[1], 101);
    // The ids must differ across ports too, since Send gets nothing but the id to choose the port
    // by.
    EXPECT_NE(peerBySender[0], peerBySender[1]);
    EXPECT_EQ(server->ActivePeers(), 2u);
    // What the service's status line reports: datagrams both ways and time spent waiting.
    const auto stats = server->Stats();
    EXPECT_GE(stats.datagramsReceived, 4u);  // two connects, two messages
    EXPECT_GE(stats.datagramsSent, 2u);
    EXPECT_GT(stats.waitSeconds, 0.0);
}

}  // namespace
}  // namespace vx::net
