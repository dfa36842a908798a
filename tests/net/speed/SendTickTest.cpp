// The service's send tick and load shedding: relayed traffic leaves once per tick,
// direct replies at once, and a service that is behind drops states but never calls.
#include <gtest/gtest.h>

#include <cmath>

#include "RoomFixture.h"

namespace vx::net::testing {
namespace {

// Passes everything through and says it is behind when told to.
class BehindTransport final : public Transport {
public:
    explicit BehindTransport(Transport& inner) : inner_(inner) {}
    PeerId Connect(const std::string& a) override { return inner_.Connect(a); }
    void Send(PeerId p, Channel c, std::span<const std::uint8_t> d) override {
        inner_.Send(p, c, d);
    }
    void Disconnect(PeerId p) override { inner_.Disconnect(p); }
    bool Poll(TransportEvent& out) override { return inner_.Poll(out); }
    void Flush() override { inner_.Flush(); }
    double RoundTripMs(PeerId p) const override { return inner_.RoundTripMs(p); }
    TransportStats Stats() const override { return inner_.Stats(); }
    bool Backlogged() const override { return behind; }
    bool behind = false;

private:
    Transport& inner_;
};

class SendTick : public RoomFixture {
protected:
    void Start(double tick, std::size_t slotsPerUpdate = 0) {
        ServiceSettings settings;
        settings.gameVersions = {kVersion};
        settings.flushInterval = tick;
        settings.slotsPerUpdate = slotsPerUpdate;
        serverEndpoint_ = net_.CreateEndpoint(kServer);
        behind_ = std::make_unique<BehindTransport>(*serverEndpoint_);
        service_ = std::make_unique<RoomService>(settings, *behind_);
    }
    void TearDown() override { service_.reset(); }
    std::unique_ptr<BehindTransport> behind_;
};

TEST_F(SendTick, RelayedStatesWaitForTheTickAndLeaveAsOnePacketPerRecipientAndTick) {
    const double tick = 0.1;  // five frames
    Start(tick);
    std::vector<TestClient*> room;
    for (const char* name : {"a", "b", "c", "d"}) room.push_back(&InRoom(name, "r"));
    // Start right after a tick, so the first states wait for the next one.
    while (std::fmod(now_ + 1e-9, tick) > RoomFixture::kFrame / 2) Step();
    const auto before = service_->Stats();
    std::vector<std::int32_t> views;
    for (auto* c : room) views.push_back((*c)->AllocateViewId());
    const int frames = 10;  // two ticks
    for (int f = 0; f < frames; ++f) {
        for (int i = 0; i < 3; ++i) (*room[i])->SendState(views[i], {f * 1.0, Vec3{1, 2, 3}});
        Step();
        if (f == 0) {
            EXPECT_EQ(room[3]->Count<State>(), 0u) << "held until the tick";
        }
    }
    Step(5);
    const auto after = service_->Stats();
    // Three senders, each state to three others; all delivered, in order.
    EXPECT_EQ(after.messagesOut - before.messagesOut, 3u * frames * 3u);
    EXPECT_EQ(room[3]->Count<State>(), 3u * frames);
    EXPECT_EQ(room[0]->Count<State>(), 2u * frames);
    // Three ticks at most, a packet each to four recipients, plus a pong or two:
    // not one packet per relayed message (90) nor per update (60).
    EXPECT_LE(after.packetsOut - before.packetsOut, 3u * 4u + 8u);
}

TEST_F(SendTick, BehindByAWholeTickItSendsOneSlotAnUpdateAndLosesNothing) {
    const double tick = 8 * RoomFixture::kFrame;  // a slot a frame
    Start(tick, 1);
    std::vector<TestClient*> room;
    for (int i = 0; i < 8; ++i) room.push_back(&InRoom("p" + std::to_string(i), "r"));
    const auto view = (*room[0])->AllocateViewId();
    (*room[0])->SendState(view, {1.0});
    Step();
    now_ += RoomFixture::kFrame;
    net_.AdvanceTo(now_);
    service_->Update(now_);  // read and queued for the seven others' slots
    // Stalled for a whole tick: every slot is due at once.
    now_ += tick;
    service_->Update(now_);
    EXPECT_LE(service_->NextFlushAt(), now_) << "one slot sent, the rest still due";
    // The slots owed go one an update, oldest first, and then it is caught up.
    int updates = 1;
    for (; service_->NextFlushAt() <= now_ && updates < 20; ++updates) service_->Update(now_);
    EXPECT_GE(updates, 7);
    EXPECT_LE(updates, 9);
    Step(3);
    for (int i = 1; i < 8; ++i) EXPECT_EQ(room[i]->Count<State>(), 1u) << "member " << i;
}

TEST_F(SendTick, DirectRepliesDoNotWaitForTheTick) {
    Start(0.5);
    auto& a = Connected("a");
    StepFor(3.0);  // a few pings and pongs
    // A pong held for the tick would show as up to half a second of round trip.
    EXPECT_GT(a->RoundTripMs(), 0.0);
    EXPECT_LE(a->RoundTripMs(), 2 * RoomFixture::kFrame * 1000.0 + 1);
}

TEST_F(SendTick, BehindItShedsStatesButKeepsCallsAndRecovers) {
    Start(0.0);
    auto& a = InRoom("a", "r");
    auto& b = InRoom("b", "r");
    const auto view = a->AllocateViewId();
    behind_->behind = true;
    a->SendState(view, {1.0});
    a->SendRpc(view, "Hit", {2}, RpcTarget::Others);
    Step(3);
    EXPECT_EQ(b.Count<State>(), 0u);
    EXPECT_EQ(b.Calls(), std::vector<std::string>{"Hit"});
    EXPECT_EQ(service_->Stats().shed, 1u);
    behind_->behind = false;
    a->SendState(view, {3.0});
    Step(3);
    ASSERT_EQ(b.Count<State>(), 1u);
    EXPECT_EQ(b.All<State>()[0].values[0], Value(3.0));
}

}  // namespace
}  // namespace vx::net::testing
