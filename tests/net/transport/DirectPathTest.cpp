// The state stream's own datagrams: only the peer's sealed, newer datagrams from its address are
// taken, and over a lossy real link states go direct while reliable traffic stays whole.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "UnreliableLink.h"
#include "net/transport/DirectPath.h"
#include "net/transport/EnetTransport.h"
#include "net/transport/EnetWire.h"

namespace vx::net {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Verdict = DirectPath::Verdict;

constexpr std::uint32_t kHostA = 0x0100007F, kHostB = 0x0200007F;
constexpr std::uint16_t kPortA = 4000, kPortB = 5000;
constexpr PeerId kAatB = 7, kBatA = 3;  // each side's id for the other

// Side a sends to side b, which opened a route for a at a's address.
struct Sides {
    DirectPath a, b;
    Sides() {
        a.Open(kBatA, kHostB, kPortB);
        const auto offer = b.Open(kAatB, kHostA, kPortA);
        EXPECT_TRUE(a.Accept(kBatA, offer));
    }
    Bytes Seal(const Bytes& payload, const Bytes& tail = {}) {
        Bytes out(1400);
        out.resize(a.Seal(kBatA, payload, tail, out));
        return out;
    }
    Verdict Take(const Bytes& d, std::uint32_t host = kHostA, std::uint16_t port = kPortA) {
        DirectPath::Opened got;
        const Verdict v = b.Receive(d, host, port, got);
        if (v == Verdict::Accepted) {
            EXPECT_EQ(got.peer, kAatB);
            payload.assign(got.payload.begin(), got.payload.end());
            tail.assign(got.tail.begin(), got.tail.end());
        }
        return v;
    }
    Bytes payload, tail;
};

TEST(DirectPath, ASealedDatagramArrivesWithItsPayloadAndTail) {
    Sides p;
    const Bytes d = p.Seal({1, 2, 3}, {9, 8});
    EXPECT_EQ(d.size(), DirectPath::kOverhead + 5);
    EXPECT_TRUE(DirectPath::Claims(d));
    EXPECT_EQ(ReadWire(d).kind, WireKind::Direct);
    ASSERT_EQ(p.Take(d), Verdict::Accepted);
    EXPECT_EQ(p.payload, (Bytes{1, 2, 3}));
    EXPECT_EQ(p.tail, (Bytes{9, 8}));
    // An empty state still travels (and a datagram with no tail has none).
    ASSERT_EQ(p.Take(p.Seal({})), Verdict::Accepted);
    EXPECT_TRUE(p.payload.empty());
    EXPECT_TRUE(p.tail.empty());
}

TEST(DirectPath, TamperedMisaddressedAndMalformedDatagramsAreRefusedAndChangeNothing) {
    struct Case {
        const char* name;
        std::function<void(Bytes&)> change;
        std::uint32_t host = kHostA;
        std::uint16_t port = kPortA;
        Verdict want;
    };
    const std::vector<Case> cases = {
        {"a payload bit flipped", [](Bytes& d) { d[DirectPath::kHeaderBytes] ^= 1; }, kHostA, kPortA,
         Verdict::Forged},
        {"a tag bit flipped", [](Bytes& d) { d.back() ^= 0x80; }, kHostA, kPortA, Verdict::Forged},
        {"a sequence number raised", [](Bytes& d) { d[11] ^= 0x40; }, kHostA, kPortA, Verdict::Forged},
        {"the last byte cut", [](Bytes& d) { d.pop_back(); }, kHostA, kPortA, Verdict::Malformed},
        {"a route of no peer", [](Bytes& d) { d[4] = 99; }, kHostA, kPortA, Verdict::Unknown},
        {"from another address", [](Bytes&) {}, kHostB, kPortA, Verdict::Unknown},
        {"from another port", [](Bytes&) {}, kHostA, kPortB, Verdict::Unknown},
        {"shorter than header and tag", [](Bytes& d) { d.resize(DirectPath::kOverhead - 1); },
         kHostA, kPortA, Verdict::Malformed},
        {"a payload length past the end", [](Bytes& d) { d[12] = 0xFF; }, kHostA, kPortA,
         Verdict::Malformed},
        {"not a direct datagram", [](Bytes& d) { d[3] = 'Q'; }, kHostA, kPortA, Verdict::Malformed},
    };
    Sides p;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes d = p.Seal({4, 5, 6, 7});
        const Bytes good = d;
        c.change(d);
        EXPECT_EQ(p.Take(d, c.host, c.port), c.want);
        // The refusal advanced nothing: the untouched datagram is still taken.
        EXPECT_EQ(p.Take(good), Verdict::Accepted);
    }
    const auto& n = p.b.Stats();
    EXPECT_EQ(n.forged, 3u);
    EXPECT_EQ(n.unknown, 3u);
    EXPECT_EQ(n.malformed, 4u);
    EXPECT_EQ(n.accepted, cases.size());
}

TEST(DirectPath, LateDoubledAndReplayedStatesAreDroppedOnEitherPath) {
    Sides p;
    const Bytes d1 = p.Seal({1}), d2 = p.Seal({2}), d3 = p.Seal({3});
    EXPECT_EQ(p.Take(d2), Verdict::Accepted);
    EXPECT_EQ(p.Take(d1), Verdict::Stale);  // overtaken: sequenced, never out of order
    EXPECT_EQ(p.Take(d2), Verdict::Stale);  // doubled
    EXPECT_EQ(p.Take(d3), Verdict::Accepted);
    EXPECT_EQ(p.payload, Bytes{3});
    EXPECT_EQ(p.Take(d3), Verdict::Stale);  // replayed
    // States that rode in ENet's datagrams share the numbering: overtaken across paths too.
    const std::uint32_t viaEnet = p.a.NextSequence(kBatA);
    const Bytes d5 = p.Seal({5});
    EXPECT_EQ(p.Take(d5), Verdict::Accepted);
    EXPECT_FALSE(p.b.TakeSequence(kAatB, viaEnet));
    EXPECT_TRUE(p.b.TakeSequence(kAatB, p.a.NextSequence(kBatA)));
    EXPECT_EQ(p.Take(p.Seal({6})), Verdict::Accepted);
    EXPECT_EQ(p.b.Stats().stale, 4u);
}

TEST(DirectPath, ANewSessionRefusesTheOldOnesDatagramsAndOffersAreChecked) {
    Sides p;
    const Bytes old = p.Seal({1});
    p.b.Forget(kAatB);
    EXPECT_EQ(p.Take(old), Verdict::Unknown);
    p.b.Open(kAatB, kHostA, kPortA);  // the same peer id again, a fresh key
    EXPECT_EQ(p.Take(old), Verdict::Forged);

    DirectPath c;
    const auto offer = p.b.Open(kAatB, kHostA, kPortA);
    EXPECT_FALSE(c.Accept(kBatA, offer));  // no route opened for that peer
    c.Open(kBatA, kHostB, kPortB);
    EXPECT_FALSE(c.CanSend(kBatA));
    Bytes out(100);
    EXPECT_EQ(c.Seal(kBatA, Bytes{1}, {}, out), 0u);  // no offer yet: ENet carries it
    Bytes bad(offer.begin(), offer.end());
    for (auto change : std::vector<std::function<void(Bytes&)>>{
             [](Bytes& o) { o.pop_back(); }, [](Bytes& o) { o[0] = 'X'; },
             [](Bytes& o) { o[4] = o[5] = o[6] = o[7] = 0; }}) {
        Bytes o = bad;
        change(o);
        EXPECT_FALSE(c.Accept(kBatA, o));
    }
    EXPECT_FALSE(c.CanSend(kBatA));
    EXPECT_TRUE(c.Accept(kBatA, offer));
    EXPECT_EQ(c.Seal(kBatA, Bytes{1}, {}, std::span(out).first(DirectPath::kOverhead)), 0u);  // too small
    EXPECT_GT(c.Seal(kBatA, Bytes{1}, {}, out), 0u);
    c.Forget(kBatA);
    EXPECT_FALSE(c.CanSend(kBatA));
}

Bytes Numbered(int n) {
    return {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8), 0, 0, 0, 0, 0, 0};
}
int NumberOf(const Bytes& d) {
    return d[0] | d[1] << 8;
}

// Both directions' states over a link that loses, doubles and swaps: each side sees them at
// most once and in order, by the direct path; reliable messages all arrive, in order.
TEST(DirectPath, StatesGoDirectOverALossyLinkAndReliableTrafficStaysWhole) {
    EnetOptions so;
    so.bindHost = "127.0.0.1";
    so.ackHoldMs = 34;
    so.timeoutMs = testing::kLossyLinkTimeoutMs;
    auto service = EnetTransport::Open(so, nullptr);
    ASSERT_TRUE(service);
    testing::UnreliableLink link(service->BoundPort());
    EnetOptions co;
    co.timeoutMs = testing::kLossyLinkTimeoutMs;
    auto client = EnetTransport::Open(co, nullptr);
    const PeerId up = client->Connect("127.0.0.1:" + std::to_string(link.Port()));
    PeerId down = kNoPeer;
    constexpr int kStates = 300, kReliable = 40;
    std::vector<int> statesUp, statesDown, reliableDown;
    int sentStates = 0, sentReliable = 0;
    auto pass = [&](bool send) {
        service->Wait(0);
        TransportEvent e;
        while (service->Poll(e)) {
            if (e.kind == TransportEvent::Kind::Connected) down = e.peer;
            if (e.kind == TransportEvent::Kind::Received && e.channel == Channel::Unreliable)
                statesUp.push_back(NumberOf(e.data));
        }
        if (send && down != kNoPeer && sentStates < kStates) {
            service->Send(down, Channel::Unreliable, Numbered(sentStates + 1));
            if (sentStates % 5 == 0 && sentReliable < kReliable)
                service->Send(down, Channel::Reliable, Numbered(sentReliable++));
            client->Send(up, Channel::Unreliable, Numbered(sentStates + 1));
            ++sentStates;
        }
        service->Flush();
        while (client->Poll(e)) {
            if (e.kind != TransportEvent::Kind::Received) continue;
            (e.channel == Channel::Unreliable ? statesDown : reliableDown).push_back(NumberOf(e.data));
        }
        client->Flush();
        link.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    // Connected, and each side has the other's offer, before the link turns bad.
    const auto ready = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!(down != kNoPeer && service->DirectStats().offers > 0 && client->DirectStats().offers > 0) &&
           std::chrono::steady_clock::now() < ready)
        pass(false);
    ASSERT_NE(down, kNoPeer);
    link.faulty = true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((sentStates < kStates || static_cast<int>(reliableDown.size()) < kReliable) &&
           std::chrono::steady_clock::now() < end)
        pass(true);
    for (int i = 0; i < 30; ++i) pass(false);
    for (const auto* got : {&statesUp, &statesDown}) {
        for (std::size_t i = 1; i < got->size(); ++i) ASSERT_LT((*got)[i - 1], (*got)[i]);
        EXPECT_GT(got->size(), kStates / 2u);
    }
    std::vector<int> want(kReliable);
    for (int i = 0; i < kReliable; ++i) want[i] = i;
    EXPECT_EQ(reliableDown, want);
    EXPECT_GT(link.lost + link.doubled + link.swapped, 0);
    // States left as direct datagrams, none as ENet's, and the pattern's doubles and swaps were caught.
    const auto& in = service->BatchCounters().receivedKinds;
    EXPECT_GE(in[static_cast<int>(WireKind::Direct)], statesUp.size());
    EXPECT_EQ(in[static_cast<int>(WireKind::Unreliable)], 0u);
    EXPECT_GT(service->DirectStats().stale + client->DirectStats().stale, 0u);
    // Old datagrams of the live session sent again: refused, nothing delivered twice.
    const auto staleBefore = service->DirectStats().stale + client->DirectStats().stale;
    const std::size_t upBefore = statesUp.size(), downBefore = statesDown.size();
    link.Replay();
    for (int i = 0; i < 10; ++i) pass(false);
    EXPECT_EQ(statesUp.size(), upBefore);
    EXPECT_EQ(statesDown.size(), downBefore);
    EXPECT_GT(service->DirectStats().stale + client->DirectStats().stale, staleBefore);
    // Forged ones from elsewhere never reach ENet or the caller.
    testing::RawUdp forger;
    Bytes forged(40, 0);
    forged[0] = 'V', forged[1] = 'X', forged[2] = 'D', forged[3] = 'S', forged[4] = static_cast<std::uint8_t>(down);
    forger.SendTo(service->BoundPort(), forged);
    for (int i = 0; i < 5; ++i) pass(false);
    EXPECT_EQ(statesUp.size(), upBefore);
    EXPECT_GT(service->DirectStats().unknown, 0u);
}

// A receiver that vanishes without a word (its address stops answering): the service's
// sends to it go on costing a datagram each, the other receiver's states keep coming, and
// no flush waits.
TEST(DirectPath, AVanishedReceiverStallsNoFlush) {
    EnetOptions so;
    so.bindHost = "127.0.0.1";
    auto service = EnetTransport::Open(so, nullptr);
    ASSERT_TRUE(service);
    const std::string address = "127.0.0.1:" + std::to_string(service->BoundPort());
    auto link = std::make_unique<testing::UnreliableLink>(service->BoundPort());
    std::unique_ptr<EnetTransport> clients[2] = {EnetTransport::Open({}, nullptr),
                                                 EnetTransport::Open({}, nullptr)};
    clients[0]->Connect("127.0.0.1:" + std::to_string(link->Port()));
    clients[1]->Connect(address);
    std::vector<PeerId> peers;
    std::size_t kept = 0;
    double slowest = 0;
    auto pass = [&](int n) {
        service->Wait(0);
        TransportEvent e;
        while (service->Poll(e))
            if (e.kind == TransportEvent::Kind::Connected) peers.push_back(e.peer);
        for (PeerId p : peers) service->Send(p, Channel::Unreliable, Numbered(n));
        const auto begin = std::chrono::steady_clock::now();
        service->Flush();
        slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        for (auto& c : clients) {
            if (!c) continue;
            while (c->Poll(e))
                if (c == clients[1] && e.kind == TransportEvent::Kind::Received) ++kept;
            c->Flush();
        }
        if (link) link->Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    for (int i = 0; i < 200 && service->DirectStats().sent < 20; ++i) pass(i);
    ASSERT_EQ(peers.size(), 2u);
    link.reset();  // the first receiver's address answers no more
    kept = 0;
    slowest = 0;
    const auto sentBefore = service->DirectStats().sent;
    for (int i = 0; i < 300; ++i) pass(i);
    EXPECT_EQ(service->DirectStats().sent - sentBefore, 600u);
    EXPECT_GT(kept, 250u);
    EXPECT_LT(slowest, 0.05);
}

}  // namespace
}  // namespace vx::net
