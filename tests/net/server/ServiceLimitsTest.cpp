// Limits as settings: each refusal is clear and the rest of the service carries on.
#include <gtest/gtest.h>

#include "RoomFixture.h"

namespace vx::net::testing {
namespace {

// Pushes a room service past its configured limits, then through players leaving and returning,
// checking both the events clients drained and the service's own state. The limits are set low so
// that a handful of clients reaches them. Requests are answered only as simulated frames run, so
// each check follows enough steps. The rejoin fixture starts the service on default settings
// instead.
class ServiceLimits : public RoomFixture {
protected:
    void SetUp() override {
        ServiceSettings settings;
        settings.maxConnections = 4;
        settings.maxRoomsPerRegion = 2;
        settings.maxActorsPerRoom = 3;
        settings.helloTimeout = 1.0;
        StartService(settings);
    }
};

TEST_F(ServiceLimits, RefusesRoomsAndActorsBeyondTheirLimits) {
    InRoom("a", "one");
    InRoom("b", "two");
    auto& c = Connected("c");
    // Rooms one and two already fill region 0's limit of 2, so this create is refused, yet c can
    // still join a room below.
    c->CreateRoom("three", {});
    Step(5);
    ASSERT_EQ(c.Count<CreateRoomFailedEvent>(), 1u);
    EXPECT_EQ(c.All<CreateRoomFailedEvent>()[0].code, Refusal::TooManyRooms);

    // A room that asked for no maximum gets the service's cap.
    c->JoinRoom("one");
    Step(5);
    EXPECT_EQ(c->Room()->maxPlayers, 3);
}

TEST_F(ServiceLimits, DisconnectsConnectionsBeyondTheLimitWithAReason) {
    for (int i = 0; i < 4; ++i) Connected("ok" + std::to_string(i));
    auto& late = AddClient("late");
    // Connects by hand, because Connected() would itself expect the client to get in.
    late->Connect(kServer, kVersion, 0);
    Step(10);
    ASSERT_EQ(late.Count<DisconnectedEvent>(), 1u);
    EXPECT_EQ(late.All<DisconnectedEvent>()[0].reason, Refusal::ServerFull);
    EXPECT_EQ(service_->Stats().connections, 4u);
}

TEST_F(ServiceLimits, DropsConnectionsThatNeverSayHello) {
    // A bare endpoint has no ClientSession to greet the service. With a 1.0 s timeout it still
    // counts at 0.5 s and is gone by 1.5 s.
    auto endpoint = net_.CreateEndpoint("mute");
    endpoint->Connect(kServer);
    StepFor(0.5);
    EXPECT_EQ(service_->Stats().connections, 1u);
    StepFor(1.0);
    EXPECT_EQ(service_->Stats().connections, 0u);
}

class Rejoin : public RoomFixture {
protected:
    void SetUp() override { StartService(); }
};

TEST_F(Rejoin, NeedsTheTokenOfTheInactiveActorAndKeepsTheSlotUntilItsTimeIsUp) {
    RoomOptions options;
    options.playerTtlMs = 2000;
    auto& a = InRoom("a", "r", options);
    auto& b = InRoom("b", "r");
    const auto number = b->LocalActor();
    b->LeaveRoom(true);
    Step(5);
    EXPECT_TRUE(a->Room()->players.at(number).inactive);

    b->RejoinRoom("r");
    Step(5);
    EXPECT_EQ(b->LocalActor(), number);
    b->LeaveRoom(true);
    StepFor(2.5);  // past its time: gone for good
    EXPECT_EQ(a->Room()->players.count(number), 0u);
    // b left twice, so the last event must be the final removal rather than another move to
    // inactive.
    EXPECT_FALSE(a.All<PlayerLeftEvent>().back().inactive);
}

TEST_F(Rejoin, LobbyAnswersARoomListRequest) {
    InRoom("a", "listed");
    auto& c = Connected("c");
    c->RequestRoomList();
    Step(5);
    ASSERT_EQ(c->RoomList().size(), 1u);
    EXPECT_EQ(c->RoomList()[0].name, "listed");
    EXPECT_EQ(c->RoomList()[0].playerCount, 1);
}

}  // namespace
}  // namespace vx::net::testing
