// The simulated network does what its conditions say, the same way for the same seed.
#include <gtest/gtest.h>

#include "net/transport/InProcessEndpoint.h"
#include "net/transport/InProcessNetwork.h"

namespace vx::net {
namespace {

// Runs a server and a client endpoint on a simulated network whose clock moves only when a test
// calls Run, so no real time is waited for. The constructor connects them before a test sets any
// loss, delay or partition. Each step advances the network and then drains both endpoints into
// event lists, which grow for the life of the pair and which the tests read afterwards.
struct Pair {
    InProcessNetwork net;
    std::unique_ptr<InProcessEndpoint> server, client;
    PeerId toServer = kNoPeer;
    double now = 0;
    std::vector<TransportEvent> atServer, atClient;

    explicit Pair(std::uint64_t seed) : net(seed) {
        server = net.CreateEndpoint("s");
        client = net.CreateEndpoint("c");
        toServer = client->Connect("s");
        Run(0.1);
    }
    void Run(double seconds) {
        // Run(0.01) is exactly one step, because end comes from the same addition as now; over
        // longer spans rounding can add a step.
        for (double end = now + seconds; now < end;) {
            now += 0.01;
            net.AdvanceTo(now);
            TransportEvent e;
            while (server->Poll(e)) atServer.push_back(e);
            while (client->Poll(e)) atClient.push_back(e);
        }
    }
    std::vector<int> Received(Channel ch) const {
        std::vector<int> out;
        for (const auto& e : atServer)
            if (e.kind == TransportEvent::Kind::Received && e.channel == ch)
                out.push_back(e.data[0]);
        return out;
    }
    // Messages leave 10 ms apart, numbered by one byte: past 256 the numbers would wrap and order
    // checks would fail.
    void SendNumbered(Channel ch, int n) {
        for (int i = 0; i < n; ++i) {
            const std::uint8_t b = static_cast<std::uint8_t>(i);
            client->Send(toServer, ch, std::span<const std::uint8_t>(&b, 1));
            Run(0.01);
        }
    }
};

bool Ascending(const std::vector<int>& v) {
    // Equal neighbours pass as sorted, so repeats need a check of their own.
    return std::is_sorted(v.begin(), v.end());
}

TEST(InProcessNetwork, UnreliableLossDropsAboutTheShareSet) {
    Pair p(3);
    LinkConditions c;
    c.loss = 0.3;
    p.net.SetConditions("c", "s", c);
    p.SendNumbered(Channel::Unreliable, 200);
    p.Run(0.2);
    const auto got = p.Received(Channel::Unreliable).size();
    // About 140 of 200 should survive a loss of 0.3; the bounds leave 30 either way.
    EXPECT_GT(got, 110u);
    EXPECT_LT(got, 170u);
    EXPECT_EQ(p.net.Stats().lost, 200 - got);
}

TEST(InProcessNetwork, ReliableChannelDeliversEverythingInOrderDespiteLossAndJitter) {
    Pair p(4);
    LinkConditions c;
    c.loss = 0.3;
    c.latency = 0.03;
    // Jitter of five send intervals lets later messages catch up with earlier ones, so order has
    // to be restored on arrival.
    c.jitter = 0.05;
    p.net.SetConditions("c", "s", c);
    p.SendNumbered(Channel::Reliable, 100);
    p.Run(3.0);
    const auto got = p.Received(Channel::Reliable);
    ASSERT_EQ(got.size(), 100u);
    EXPECT_TRUE(Ascending(got));
    // Without a resend the link would have lost nothing and the checks above would prove little.
    EXPECT_GT(p.net.Stats().resent, 0u);
}

TEST(InProcessNetwork, DuplicatesAndReorderedDatagramsNeverReachTheReceiverOutOfSequence) {
    Pair p(5);
    LinkConditions c;
    c.duplicate = 0.3;
    c.reorder = 0.3;
    c.reorderDelay = 0.05;
    p.net.SetConditions("c", "s", c);
    p.SendNumbered(Channel::Unreliable, 100);
    p.Run(0.3);
    const auto got = p.Received(Channel::Unreliable);
    EXPECT_TRUE(Ascending(got));
    EXPECT_EQ(std::adjacent_find(got.begin(), got.end()), got.end());  // no repeats
    EXPECT_GT(p.net.Stats().duplicated, 10u);
    EXPECT_GT(p.net.Stats().reordered, 10u);
    // Nothing is lost here, so arrivals are the 100 sent plus the copies, each delivered or
    // dropped as late: 30 copies and 85 delivered would mean 45 dropped.
    EXPECT_EQ(p.server->DroppedLate(), p.net.Stats().duplicated + 100 - got.size());
}

TEST(InProcessNetwork, PartitionHoldsReliableDataUntilHealedAndDropsUnreliable) {
    Pair p(6);
    p.net.Partition("c", "s", true);
    p.SendNumbered(Channel::Reliable, 5);
    p.SendNumbered(Channel::Unreliable, 5);
    p.Run(0.5);
    EXPECT_TRUE(p.Received(Channel::Reliable).empty());
    p.net.Partition("c", "s", false);
    p.Run(0.1);
    EXPECT_EQ(p.Received(Channel::Reliable), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(p.Received(Channel::Unreliable).empty());
}

TEST(InProcessNetwork, LongPartitionDisconnectsBothSides) {
    Pair p(7);
    p.net.SetDisconnectTimeout(1.0);
    p.net.Partition("c", "s", true);
    p.Run(1.5);
    auto disconnected = [](const std::vector<TransportEvent>& es) {
        return std::count_if(es.begin(), es.end(), [](const TransportEvent& e) {
            return e.kind == TransportEvent::Kind::Disconnected;
        });
    };
    // The run goes on for about half a second past the timeout, so a repeated event would be
    // counted too.
    EXPECT_EQ(disconnected(p.atServer), 1);
    EXPECT_EQ(disconnected(p.atClient), 1);
}

TEST(InProcessNetwork, SameSeedSameDeliveries) {
    auto run = [](std::uint64_t seed) {
        Pair p(seed);
        LinkConditions c;
        c.loss = 0.2;
        c.jitter = 0.02;
        c.duplicate = 0.1;
        p.net.SetConditions("c", "s", c);
        p.SendNumbered(Channel::Unreliable, 100);
        p.Run(0.2);
        return p.Received(Channel::Unreliable);
    };
    EXPECT_EQ(run(11), run(11));
    // Guards against a network that ignores its seed, which would pass the line above.
    EXPECT_NE(run(11), run(12));
}

}  // namespace
}  // namespace vx::net
