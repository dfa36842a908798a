// A listening host's batched socket: many datagrams per call, and junk skipped without ending a pass.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include <enet/enet.h>

#include "UdpFlood.h"
#include "net/transport/EnetTransport.h"
#include "net/transport/SocketBatch.h"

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

TEST(SocketBatch, ADatagramTheKernelRefusesCostsOnlyItself) {
    // The middle one goes to the broadcast address on a socket not allowed to broadcast: the
    // kernel refuses it inside the sendmmsg call, and the datagrams after it still leave.
    testing::RawUdp receiver;
    const int sender = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(sender, 0);
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    ASSERT_EQ(::getsockname(receiver.Fd(), reinterpret_cast<sockaddr*>(&bound), &length), 0);
    ENetAddress good{htonl(INADDR_LOOPBACK), ntohs(bound.sin_port)};
    ENetAddress refused{INADDR_BROADCAST, 9};
    SocketBatch batch(sender);
    {
        SocketBatch::Scope scope(batch);
        for (std::uint8_t i = 0; i < 3; ++i) {
            ENetBuffer buffer{&i, 1};
            EXPECT_EQ(enet_socket_send(sender, i == 1 ? &refused : &good, &buffer, 1), 1);
        }
    }
    EXPECT_EQ(batch.Stats().dropped, 1u);
    EXPECT_EQ(receiver.Receive(1000), std::vector<std::uint8_t>{0});
    EXPECT_EQ(receiver.Receive(1000), std::vector<std::uint8_t>{2});
    ::close(sender);
}

TEST(SocketBatch, DatagramsWrittenInPlaceWaitForTheCommitHoweverManyAndLeaveWhole) {
    // More than one sendmmsg call's worth and far more than the slots, spread over a few
    // receivers so that no default-sized socket buffer overflows: none leaves early, a
    // refused one in their midst costs only itself, and each arrives as it was written.
    constexpr int kReceivers = 8, kCount = 1100, kRefused = 700;
    testing::RawUdp receivers[kReceivers];
    std::vector<ENetAddress> to;
    for (auto& r : receivers) {
        sockaddr_in bound{};
        socklen_t length = sizeof bound;
        ASSERT_EQ(::getsockname(r.Fd(), reinterpret_cast<sockaddr*>(&bound), &length), 0);
        to.push_back({htonl(INADDR_LOOPBACK), ntohs(bound.sin_port)});
    }
    const int sender = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(sender, 0);
    auto sizeOf = [](int i) { return 2 + static_cast<std::size_t>(i % 40); };
    SocketBatch batch(sender);
    for (int i = 0; i < kCount; ++i) {
        auto room = batch.Reserve(sizeOf(i) + 40);  // more than written, as a sealer asks
        room[0] = static_cast<std::uint8_t>(i);
        room[1] = static_cast<std::uint8_t>(i >> 8);
        for (std::size_t b = 2; b < sizeOf(i); ++b) room[b] = static_cast<std::uint8_t>(i + b);
        batch.Keep(i == kRefused ? ENetAddress{INADDR_BROADCAST, 9} : to[i % kReceivers], sizeOf(i));
    }
    EXPECT_TRUE(receivers[0].Receive(20).empty());
    batch.Commit();
    EXPECT_EQ(batch.Stats().dropped, 1u);
    for (int i = 0; i < kCount; ++i) {
        if (i == kRefused) continue;
        const auto got = receivers[i % kReceivers].Receive(1000);
        ASSERT_EQ(got.size(), sizeOf(i));
        ASSERT_EQ(got[0] | got[1] << 8, i);
        for (std::size_t b = 2; b < got.size(); ++b) ASSERT_EQ(got[b], static_cast<std::uint8_t>(i + b));
    }
    ::close(sender);
}


std::vector<std::uint8_t> ReadThrough(SocketBatch& batch, int fd) {
    SocketBatch::Scope scope(batch);
    std::vector<std::uint8_t> bytes(64);
    ENetBuffer buffer{bytes.data(), bytes.size()};
    ENetAddress from{};
    const int n = enet_socket_receive(fd, &from, &buffer, 1);
    bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return bytes;
}

TEST(SocketBatch, ReadsTellHowLongTheOldestDatagramHadWaitedInTheSocket) {
    testing::RawUdp receiver, sender;
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    ASSERT_EQ(::getsockname(receiver.Fd(), reinterpret_cast<sockaddr*>(&bound), &length), 0);
    SocketBatch batch(receiver.Fd());
    EXPECT_LT(batch.TakeLongestWait(), 0);  // nothing read yet

    sender.SendTo(ntohs(bound.sin_port), {1});
    sender.SendTo(ntohs(bound.sin_port), {2});
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    EXPECT_EQ(ReadThrough(batch, receiver.Fd()), std::vector<std::uint8_t>{1});
    const double old = batch.TakeLongestWait();
    EXPECT_GE(old, 0.079);
    EXPECT_LT(old, 10.0);
    EXPECT_LT(batch.TakeLongestWait(), 0);  // taken: the next read starts afresh
    // The second came in the same batch: reading it from the buffer is no new wait.
    EXPECT_EQ(ReadThrough(batch, receiver.Fd()), std::vector<std::uint8_t>{2});
    EXPECT_LT(batch.TakeLongestWait(), 0);

    sender.SendTo(ntohs(bound.sin_port), {3});
    pollfd p{receiver.Fd(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 1000), 1);
    EXPECT_EQ(ReadThrough(batch, receiver.Fd()), std::vector<std::uint8_t>{3});
    const double fresh = batch.TakeLongestWait();
    EXPECT_GE(fresh, 0);
    EXPECT_LT(fresh, old);
}

TEST(SocketBatch, AListeningHostIsBehindOnlyWhileWhatItReadsHadWaitedLong) {
    auto server = Listening();
    ASSERT_TRUE(server);
    auto client = EnetTransport::Open({}, nullptr);
    const PeerId to = client->Connect("127.0.0.1:" + std::to_string(server->BoundPort()));
    bool up = false;
    TransportEvent e;
    for (int i = 0; i < 5000 && !up; ++i) {
        server->Wait(1);
        while (server->Poll(e)) up = up || e.kind == TransportEvent::Kind::Connected;
        server->Flush();
        while (client->Poll(e)) {}
        client->Flush();
    }
    ASSERT_TRUE(up);
    const std::uint8_t byte = 9;
    auto sendOne = [&] {
        client->Send(to, Channel::Unreliable, std::span<const std::uint8_t>(&byte, 1));
        client->Flush();
    };
    // Read 80 ms after it came: behind, so a service sheds the states of this pass.
    sendOne();
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    server->Wait(0);
    EXPECT_GE(server->Stats().lastReadWait, 0.079);
    EXPECT_TRUE(server->Backlogged());
    while (server->Poll(e)) {}
    server->Flush();
    // Read as it comes: caught up at once (or, on a machine that kept this thread off its
    // core for 50 ms, behind by what the stamp says).
    sendOne();
    server->Wait(1000);
    const double waited = server->Stats().lastReadWait;
    EXPECT_GE(waited, 0);
    EXPECT_EQ(server->Backlogged(), waited >= 0.050);
}

}  // namespace
}  // namespace vx::net
