// Rooms spread over lanes: relays stay inside each room, the lobby sees every lane.
#include <gtest/gtest.h>

#include "RoomFixture.h"
#include "net/protocol/PacketReader.h"
#include "net/protocol/PacketWriter.h"

namespace vx::net::testing {
namespace {

class LanedRoomService : public RoomFixture {
protected:
    void SetUp() override {
        // Set before StartService so that the service starts with three lanes.
        lanes_ = 3;
        StartService();
    }
};

TEST_F(LanedRoomService, RoomsOnOtherLanesJoinRelayLeaveAndShowInOneList) {
    auto& lobby = Connected("lobby");
    lobby->JoinLobby();
    auto& a = InRoom("a", "one");
    auto& b = InRoom("b", "one");
    auto& c = InRoom("c", "two");
    auto& d = InRoom("d", "two");
    // The test proves something only if the rooms sit on different lanes, so it stops here if they
    // share one.
    ASSERT_NE(service_->LaneOfRoom(0, "one"), service_->LaneOfRoom(0, "two"));

    // The x values 1 and 2 mark the room, so a state that crossed over would show in the checks
    // below.
    a->SendState(a->AllocateViewId(), {Vec3{1, 0, 0}});
    c->SendState(c->AllocateViewId(), {Vec3{2, 0, 0}});
    d->SendRpc(d->AllocateViewId(), "Fire", {}, RpcTarget::Others);
    Step(5);
    ASSERT_EQ(b.Count<State>(), 1u);
    EXPECT_EQ(b.All<State>()[0].values[0], Value(Vec3{1, 0, 0}));
    ASSERT_EQ(d.Count<State>(), 1u);
    EXPECT_EQ(d.All<State>()[0].values[0], Value(Vec3{2, 0, 0}));
    EXPECT_EQ(c.Calls(), std::vector<std::string>{"Fire"});
    // The sum covers three things that must not happen: a getting its own state back or c's, and
    // Fire reaching either member of room one.
    EXPECT_EQ(a.Count<State>() + a.Calls().size() + b.Calls().size(), 0u);

    StepFor(1.5);
    ASSERT_EQ(lobby->RoomList().size(), 2u);
    for (const auto& info : lobby->RoomList()) EXPECT_EQ(info.playerCount, 2) << info.name;

    d->LeaveRoom();
    StepFor(1.5);
    EXPECT_EQ(c.Count<PlayerLeftEvent>(), 1u);
    EXPECT_EQ(service_->FindRoom(0, "two")->ActorCount(), 1u);
    for (const auto& info : lobby->RoomList())
        EXPECT_EQ(info.playerCount, info.name == "two" ? 1 : 2) << info.name;
    // Four actors joined and d left. The lobby client is in no room, so it does not count.
    EXPECT_EQ(service_->Stats().actors, 3u);
}

// One packet from a room's member: a call its lane relays, then a leave and a create
// that its lane hands back to the lobby, in that order.
TEST_F(LanedRoomService, APacketMixingRelayAndLobbyOperationsTakesEffectInOrder) {
    auto& a = InRoom("a", "one");
    auto& b = InRoom("b", "one");
    auto endpoint = net_.CreateEndpoint("raw");
    const PeerId peer = endpoint->Connect(kServer);
    // Send raises this before encoding, so the hello is packet 1, the join 2, the mixed packet 3
    // and the last call 4.
    std::uint32_t seq = 0;
    std::vector<Message> got;
    auto pump = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            Step();
            TransportEvent ev;
            while (endpoint->Poll(ev))
                if (ev.kind == TransportEvent::Kind::Received)
                    for (auto& m : PacketReader::Read(ev.data, ClientWireLimits()).messages)
                        got.push_back(std::move(m));
        }
    };
    // Puts all the given messages into one packet under one number, then runs five frames so that
    // the effects and replies are in before the next check.
    auto send = [&](std::vector<Message> ms) {
        endpoint->Send(peer, Channel::Reliable, PacketWriter::Encode(++seq, ms));
        pump(5);
    };
    pump(5);
    send({Hello{kVersion, 0, "raw"}});
    send({JoinRoom{"one", {}}});
    // The raw peer is the third member, next to a and b.
    ASSERT_EQ(service_->FindRoom(0, "one")->ActorCount(), 3u);
    Rpc call;
    call.method = "Wave";
    call.target = RpcTarget::Others;
    // The order matters: the call can reach b only while the sender is still a member, and the
    // create needs the leave to be done first.
    send({call, LeaveRoom{false}, CreateRoom{"three", {}}});
    EXPECT_EQ(b.Calls(), std::vector<std::string>{"Wave"});
    EXPECT_EQ(a.Count<PlayerLeftEvent>(), 1u);
    EXPECT_EQ(service_->FindRoom(0, "one")->ActorCount(), 2u);
    ASSERT_NE(service_->FindRoom(0, "three"), nullptr);
    EXPECT_EQ(service_->FindRoom(0, "three")->ActorCount(), 1u);
    // Nothing clears got, so this covers the replies to the hello and the join as well.
    for (const auto& m : got) EXPECT_FALSE(std::holds_alternative<Refused>(m));

    // The new room relays on its own lane, and nothing of it reaches the old one.
    auto& c = InRoom("c", "three");
    const auto before = b.Calls().size();
    call.method = "Again";
    send({call});
    // The sender is now in room three, where c is the only other member.
    EXPECT_EQ(c.Calls(), std::vector<std::string>{"Again"});
    EXPECT_EQ(b.Calls().size(), before);
}

}  // namespace
}  // namespace vx::net::testing
