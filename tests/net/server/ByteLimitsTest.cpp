// What one connection may make the service hold or send, counted in bytes; the lobby list in pages.
#include <gtest/gtest.h>

#include "RoomFixture.h"
#include "net/protocol/LimitCheck.h"

namespace vx::net::testing {
namespace {

// A buffered call of about 15 KB, within every per-message limit.
ValueArray BigArgs() {
    // Fifteen strings of 1,000 bytes, rather than one of 15,000, keep each value small while the
    // call as a whole is large.
    ValueArray args;
    for (int i = 0; i < 15; ++i) args.push_back(std::string(1000, 'b'));
    return args;
}

class ByteLimits : public RoomFixture {
protected:
    // The settings are taken by value and the message rates are set last, so a test cannot choose
    // its own through this method.
    void Start(ServiceSettings settings) {
        settings.messagesPerSecond = 10000;  // the byte limits are what is under test here
        settings.messageBurst = 10000;
        StartService(settings);
    }
};

TEST_F(ByteLimits, TheEventCacheIsBoundedInBytesPerActorAndPerRoom) {
    ServiceSettings settings;
    // The byte rate is put out of reach, so that refusals come from the cache and not from the
    // rate limit.
    settings.bytesPerSecond = 1e9;
    settings.byteBurst = 1e9;
    // At about 15 KB a call, an actor's share holds some 13 calls and the room's some 20. Two
    // senders taking turns therefore meet the room's bound first, at around ten calls each.
    settings.maxCachedBytesPerActor = 200 * 1024;
    settings.maxCachedBytesPerRoom = 300 * 1024;
    Start(settings);
    auto& a = InRoom("a", "r");
    auto& b = InRoom("b", "r");
    // Before, 2,000 of these fit: 30 MB for every joiner.
    for (int i = 0; i < 100; ++i) {
        a->SendRpc(1, "Big", BigArgs(), RpcTarget::All, true);
        b->SendRpc(1, "Big", BigArgs(), RpcTarget::All, true);
        Step();
    }
    Step(5);
    const auto& cache = service_->FindRoom(0, "r")->Cache();
    EXPECT_LE(cache.BytesOf(a->LocalActor()), settings.maxCachedBytesPerActor);
    EXPECT_LE(cache.Bytes(), settings.maxCachedBytesPerRoom);
    EXPECT_GT(cache.BytesOf(b->LocalActor()), 50u * 1024) << "the second actor got its share too";
    ASSERT_FALSE(a.All<OperationRefusedEvent>().empty());
    EXPECT_EQ(a.All<OperationRefusedEvent>().back().code, Refusal::CacheFull);
    auto& late = InRoom("late", "r");
    Step(10);
    // The late client joined after the last call was sent, so the calls it received came from the
    // cache, and their sum shows what a joiner has to take in.
    std::size_t replayed = 0;
    for (const auto& rpc : late.All<Rpc>()) replayed += EncodedBytes(rpc);
    EXPECT_LE(replayed, settings.maxCachedBytesPerRoom);
}

TEST_F(ByteLimits, ASenderOverItsBytesPerSecondIsRefusedThenDisconnected) {
    ServiceSettings settings;
    // The burst of 64 KB lets about four calls of 15 KB through at once. After that the allowance
    // grows far more slowly than the flood.
    settings.bytesPerSecond = 32 * 1024;
    settings.byteBurst = 64 * 1024;
    Start(settings);
    auto& a = InRoom("a", "r");
    auto& b = InRoom("b", "r");
    auto& flood = InRoom("flood", "r");
    // 15 KB a frame: 750 KB a second against 32 KB.
    for (int i = 0; i < 100 && flood->State() == ClientState::Joined; ++i) {
        flood->SendRpc(1, "Big", BigArgs(), RpcTarget::Others);
        Step();
    }
    EXPECT_EQ(flood->State(), ClientState::Disconnected);
    ASSERT_EQ(flood.Count<DisconnectedEvent>(), 1u);
    EXPECT_EQ(flood.All<DisconnectedEvent>()[0].reason, Refusal::RateLimited);
    // The count reflects the burst plus a little more, far from the 100 calls the loop could have
    // sent.
    EXPECT_LT(b.Calls().size(), 12u);
    // The limit belongs to the connection, so another member of the same room can still send.
    a->SendRpc(1, "Hi", {}, RpcTarget::Others);
    Step(5);
    EXPECT_EQ(b.Calls().back(), "Hi");
}

TEST_F(ByteLimits, OneConnectionKeepsOnlyAFewRoomsOpen) {
    ServiceSettings settings;
    settings.maxRoomsPerConnection = 3;
    Start(settings);
    RoomOptions keep;
    keep.playerTtlMs = 60000;  // the room outlives its creator's leaving
    auto& c = Connected("c");
    // Rooms r0 to r2 are made and r3 and r4 are refused. Leaving a room that stays alive does not
    // free its place in the count.
    for (int i = 0; i < 5; ++i) {
        c->CreateRoom("r" + std::to_string(i), keep);
        Step(5);
        // After a refused creation the client is in no room, so there is nothing to leave.
        if (c->State() == ClientState::Joined) c->LeaveRoom(true);
        Step(5);
    }
    EXPECT_EQ(service_->Stats().rooms, 3u);
    ASSERT_EQ(c.Count<CreateRoomFailedEvent>(), 2u);
    EXPECT_EQ(c.All<CreateRoomFailedEvent>()[0].code, Refusal::TooManyRooms);
}

TEST_F(ByteLimits, LobbyVisiblePropertiesAreBoundedPerRoom) {
    ServiceSettings settings;
    settings.maxLobbyBytesPerRoom = 1024;
    Start(settings);
    RoomOptions big;
    big.lobbyKeys = {"Map", "Blob"};
    // Blob alone takes 1,000 of the 1,024 bytes, which leaves 24 for the names, the other value
    // and their encoding.
    big.properties = {{"Map", std::string("Dust")}, {"Blob", std::string(1000, 'x')}};
    auto& c = Connected("c");
    c->CreateRoom("big", big);
    Step(5);
    ASSERT_EQ(c.Count<CreateRoomFailedEvent>(), 1u);
    EXPECT_EQ(c.All<CreateRoomFailedEvent>()[0].code, Refusal::InvalidArgument);

    // Only the value goes; "Blob" stays among the lobby keys. That is why setting it later still
    // counts towards the lobby bytes while "Notes" does not.
    big.properties.pop_back();
    c->CreateRoom("small", big);
    Step(5);
    ASSERT_EQ(c->State(), ClientState::Joined);
    c->SetRoomProperty("Blob", std::string(1000, 'x'));   // lobby-visible: refused
    c->SetRoomProperty("Notes", std::string(1000, 'x'));  // only in the room: fine
    Step(5);
    ASSERT_EQ(c.Count<OperationRefusedEvent>(), 1u);
    EXPECT_EQ(c.All<OperationRefusedEvent>()[0].code, Refusal::InvalidArgument);
    EXPECT_LE(service_->FindRoom(0, "small")->LobbyBytes(), 1024u);
}

TEST_F(ByteLimits, PropertyTablesAreBoundedInBytesSoAJoinStaysReadable) {
    ServiceSettings settings;
    settings.maxPropertyBytes = 8 * 1024;
    settings.bytesPerSecond = 1e9;
    settings.byteBurst = 1e9;
    Start(settings);
    auto& a = InRoom("a", "r");
    // Forty writes of 1,000 bytes go out against a bound of 8,192, so about eight can be kept,
    // shared between the player's table and the room's.
    for (int i = 0; i < 20; ++i) {
        a->SetPlayerProperty("p" + std::to_string(i), std::string(1000, 'p'));
        a->SetRoomProperty("r" + std::to_string(i), std::string(1000, 'r'));
    }
    Step(5);
    const Room* room = service_->FindRoom(0, "r");
    EXPECT_LE(room->PropertyBytesTotal(), settings.maxPropertyBytes);
    EXPECT_LT(room->FindActor(a->LocalActor())->properties.size(), 9u);
    EXPECT_GE(a.Count<OperationRefusedEvent>(), 20u);
    // A smaller value in place of a big one still fits, and a joiner sees the table.
    a->SetRoomProperty("r0", std::string(10, 'x'));
    Step(5);
    auto& b = InRoom("b", "r");
    Step(5);
    ASSERT_NE(FindProperty(b->Room()->properties, "r0"), nullptr);
    EXPECT_EQ(*FindProperty(b->Room()->properties, "r0"), Value(std::string(10, 'x')));
}

TEST_F(ByteLimits, ARoomListOverTheClientsReadLimitArrivesInPages) {
    ServiceSettings settings;
    // Both bounds have to exceed the 15 KB description, or the rooms could not be created at all.
    settings.maxLobbyBytesPerRoom = 20 * 1024;  // an operator's generous choice
    settings.maxPropertyBytes = 20 * 1024;
    settings.maxRoomsPerConnection = 1000;
    settings.bytesPerSecond = 1e9;
    settings.byteBurst = 1e9;
    Start(settings);
    auto& maker = Connected("maker");
    RoomOptions heavy;
    heavy.lobbyKeys = {"Desc"};
    // The maker leaves each room at once, so the empty rooms must outlive the 300 x 4 = 1,200
    // steps of the loop below.
    heavy.playerTtlMs = 60000;
    ValueArray desc;
    for (int i = 0; i < 15; ++i) desc.push_back(std::string(1000, 'd'));
    heavy.properties = {{"Desc", Value(desc)}};
    // 300 rooms of 15 KB each: a 4.5 MB list, over the 4 MiB a client reads in one packet.
    for (int i = 0; i < 300; ++i) {
        maker->CreateRoom("room " + std::to_string(i), heavy);
        Step(2);
        maker->LeaveRoom(true);
        Step(2);
    }
    // The paging checks mean nothing with fewer rooms, so the test stops here if one was refused
    // or has already closed.
    ASSERT_EQ(service_->Stats().rooms, 300u);
    auto& lobby = Connected("lobby");
    lobby->JoinLobby();
    Step(20);
    // The client joins the pages into one list, so it ends with all 300 rooms although no single
    // packet carried them.
    EXPECT_EQ(lobby->RoomList().size(), 300u);
    // 4.5 MB in pages of 64 KB makes about 69 pages. Pages hold whole rooms, about four of 15 KB
    // each, which makes it nearer 75.
    EXPECT_GT(lobby.Count<RoomListEvent>(), 60u) << "pages of at most 64 KB";
}

TEST_F(ByteLimits, RoomListRequestsAreLimitedPerConnection) {
    Start({});
    // Three rooms, each with a member, give the list something to carry.
    for (int i = 0; i < 3; ++i) InRoom("p" + std::to_string(i), "r" + std::to_string(i));
    auto& c = Connected("c");
    c->JoinLobby();
    StepFor(1.5);  // the lobby's own list and the first pushed changes are in
    // The lists received so far are the baseline, so the checks below count only answers to the
    // requests.
    const auto lists = c.Count<RoomListEvent>();
    // Before, each of these was answered: a few bytes in, the whole list out.
    for (int i = 0; i < 100; ++i) c->RequestRoomList();
    Step(5);
    // One request of the hundred is answered and the others bring no list.
    EXPECT_EQ(c.Count<RoomListEvent>(), lists + 1);
    EXPECT_GE(c.Count<OperationRefusedEvent>(), 1u);
    EXPECT_EQ(c.All<OperationRefusedEvent>().back().code, Refusal::RateLimited);
    // After a second of quiet the allowance is back, and one more request gets its answer.
    StepFor(1.0);
    c->RequestRoomList();
    Step(5);
    EXPECT_EQ(c.Count<RoomListEvent>(), lists + 2);
    // Too many list requests are refused without ending the connection, unlike the flood of bytes
    // above.
    EXPECT_EQ(c->State(), ClientState::JoinedLobby);
}

}  // namespace
}  // namespace vx::net::testing
