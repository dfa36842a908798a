// Held acknowledgements: they ride on the next datagram to their peer, never on another's, and
// reliable traffic still arrives once and in order when datagrams are lost, doubled or swapped.
#include <gtest/gtest.h>

#include <enet/enet.h>
#include <sys/uio.h>

#include <chrono>
#include <deque>
#include <memory>
#include <thread>
#include <vector>

#include "UdpFlood.h"
#include "UnreliableLink.h"
#include "net/transport/AckHold.h"
#include "net/transport/EnetTransport.h"
#include "net/transport/EnetWire.h"

namespace vx::net {
namespace {

using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
}

// A datagram of acknowledgements as ENet sends it: the short header, eight bytes each.
Bytes Acks(std::uint16_t peer, int count, std::uint16_t firstSeq = 1) {
    Bytes out;
    Put16(out, peer);
    for (int i = 0; i < count; ++i) {
        out.insert(out.end(), {ENET_PROTOCOL_COMMAND_ACKNOWLEDGE, 0});
        Put16(out, static_cast<std::uint16_t>(firstSeq + i));  // reliable sequence number
        Put16(out, static_cast<std::uint16_t>(firstSeq + i));  // the one acknowledged
        Put16(out, 1234);                                      // its sent time
    }
    return out;
}

// One unreliable send of payload bytes.
Bytes Unreliable(std::uint16_t peer, std::size_t payload) {
    Bytes out;
    Put16(out, peer);
    out.insert(out.end(), {ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE, 1});
    Put16(out, 0);
    Put16(out, 7);  // unreliable sequence number
    Put16(out, static_cast<std::uint16_t>(payload));
    out.insert(out.end(), payload, 0x5A);
    return out;
}

// A hold sending from one socket to a receiver we read.
struct HoldFixture {
    testing::RawUdp sender;
    testing::RawUdp receiver;
    AckHold hold{50, ENET_HOST_DEFAULT_MTU};
    ENetAddress to{};

    HoldFixture() {
        enet_address_set_host(&to, "127.0.0.1");
        to.port = testing::PortOf(receiver.Fd());
    }
    // One pass as a transport makes it: the scope's end sends what waited its time.
    void Send(const Bytes& datagram) {
        AckHold::Scope scope(hold, sender.Fd());
        iovec v{const_cast<std::uint8_t*>(datagram.data()), datagram.size()};
        hold.Send(&to, &v, 1);
    }
    void Pass() { AckHold::Scope scope(hold, sender.Fd()); }
    std::vector<Bytes> Arrived(int waitMs = 20) {
        std::vector<Bytes> out;
        for (Bytes d = receiver.Receive(waitMs); !d.empty(); d = receiver.Receive(waitMs))
            out.push_back(std::move(d));
        return out;
    }
};

TEST(AckHold, AcknowledgementsRideAtTheEndOfTheNextDatagramToTheirPeer) {
    HoldFixture f;
    f.Send(Acks(5, 2, 1));
    f.Send(Acks(5, 1, 3));
    EXPECT_TRUE(f.Arrived(5).empty());
    const Bytes state = Unreliable(5, 40);
    f.Send(state);
    const auto got = f.Arrived();
    ASSERT_EQ(got.size(), 1u);
    Bytes want = state;
    for (const Bytes& a : {Acks(5, 2, 1), Acks(5, 1, 3)}) want.insert(want.end(), a.begin() + 2, a.end());
    EXPECT_EQ(got[0], want);
    EXPECT_EQ(ReadWire(got[0]).kind, WireKind::Unreliable);
    EXPECT_EQ(f.hold.Stats().held, 2u);
    EXPECT_EQ(f.hold.Stats().joined, 2u);  // neither left on its own
    EXPECT_EQ(f.hold.Waiting(), 0u);
}

TEST(AckHold, WhatWaitsLongerThanTheHoldLeavesOnItsOwn) {
    HoldFixture f;
    const Bytes acks = Acks(5, 3);
    f.Send(acks);
    f.Pass();
    EXPECT_TRUE(f.Arrived(5).empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    f.Pass();
    const auto got = f.Arrived();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], acks);
    EXPECT_EQ(f.hold.Stats().joined, 0u);
}

TEST(AckHold, AcknowledgementsJoinNoOtherPeerNoForeignDatagramAndNoNewSession) {
    HoldFixture f;
    const Bytes acks = Acks(5, 1);
    const Bytes otherPeer = Unreliable(6, 10);
    const Bytes cookie = HandshakeGuard::Request();
    const Bytes connect = testing::EnetConnectDatagram(1, 2);
    f.Send(acks);
    f.Send(otherPeer);
    f.Send(cookie);
    // A connect to the address starts a session: what waits for it leaves first, alone.
    f.Send(connect);
    const auto got = f.Arrived();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], otherPeer);
    EXPECT_EQ(got[1], cookie);
    EXPECT_EQ(got[2], acks);
    EXPECT_EQ(got[3], connect);
}

TEST(AckHold, WhatWouldNotFitLeavesAsItCame) {
    HoldFixture f;
    // A join past the MTU: the acknowledgements go first, on their own.
    const Bytes acks = Acks(5, 2);
    const Bytes big = Unreliable(5, ENET_HOST_DEFAULT_MTU - 12);
    f.Send(acks);
    f.Send(big);
    // More acknowledgements than ENet puts in one datagram are not held at all.
    const Bytes many = Acks(7, 40);
    f.Send(many);
    const auto got = f.Arrived();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], acks);
    EXPECT_EQ(got[1], big);
    EXPECT_EQ(got[2], many);
}

TEST(AckHold, ReliableTrafficArrivesOnceAndInOrderOverALossyLinkWithHeldAcknowledgements) {
    EnetOptions so;
    so.bindHost = "127.0.0.1";
    so.ackHoldMs = 34;  // a send tick
    so.timeoutMs = testing::kLossyLinkTimeoutMs;
    auto service = EnetTransport::Open(so, nullptr);
    ASSERT_TRUE(service);
    testing::UnreliableLink link(service->BoundPort());
    EnetOptions co;  // holds for a state's period
    co.timeoutMs = testing::kLossyLinkTimeoutMs;
    auto client = EnetTransport::Open(co, nullptr);
    const PeerId up = client->Connect("127.0.0.1:" + std::to_string(link.Port()));
    PeerId down = kNoPeer;
    constexpr int kMessages = 200;
    std::vector<int> atClient, atService;
    int sentDown = 0, sentUp = 0;
    // The loop ends as soon as everything has arrived; the limit only ends a broken run.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int pass = 0; std::chrono::steady_clock::now() < end; ++pass) {
        service->Wait(0);
        TransportEvent e;
        while (service->Poll(e)) {
            if (e.kind == TransportEvent::Kind::Connected) down = e.peer;
            if (e.kind == TransportEvent::Kind::Received && e.channel == Channel::Reliable)
                atService.push_back(e.data[0] | e.data[1] << 8);
        }
        if (down != kNoPeer && sentDown < kMessages && pass % 2 == 0) {
            const std::uint8_t m[2] = {static_cast<std::uint8_t>(sentDown),
                                       static_cast<std::uint8_t>(sentDown >> 8)};
            service->Send(down, Channel::Reliable, m);
            ++sentDown;
        }
        service->Flush();
        bool connected = down != kNoPeer;
        while (client->Poll(e))
            if (e.kind == TransportEvent::Kind::Received && e.channel == Channel::Reliable)
                atClient.push_back(e.data[0] | e.data[1] << 8);
        if (connected) {
            link.faulty = true;
            // The client's state stream, and now and then a reliable message of its own.
            const std::uint8_t state[8] = {};
            if (pass % 10 == 0) client->Send(up, Channel::Unreliable, state);
            if (pass % 25 == 0 && sentUp < kMessages / 4) {
                const std::uint8_t m[2] = {static_cast<std::uint8_t>(sentUp), 0};
                client->Send(up, Channel::Reliable, m);
                ++sentUp;
            }
        }
        client->Flush();
        link.Pump();
        if (static_cast<int>(atClient.size()) == kMessages &&
            static_cast<int>(atService.size()) == kMessages / 4)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::vector<int> want(kMessages);
    for (int i = 0; i < kMessages; ++i) want[i] = i;
    EXPECT_EQ(atClient, want);
    want.resize(kMessages / 4);
    EXPECT_EQ(atService, want);
    EXPECT_GT(link.lost, 0);
    EXPECT_GT(link.doubled, 0);
    EXPECT_GT(link.swapped, 0);
    // Most of the client's acknowledgements rode on its states instead of datagrams of their own.
    const auto& kinds = service->BatchCounters().receivedKinds;
    EXPECT_GT(client->HeldAcks().joined, 0u);
    EXPECT_LT(kinds[static_cast<int>(WireKind::Acks)], client->HeldAcks().held / 2);
}

}  // namespace
}  // namespace vx::net
