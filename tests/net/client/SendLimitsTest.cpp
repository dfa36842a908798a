// Requests the service would refuse are refused here, before sending, and the session goes on.
#include <gtest/gtest.h>

#include <functional>

#include "RoomFixture.h"
#include "net/protocol/PacketWriter.h"

namespace vx::net::testing {
namespace {

// Drives clients into requests that exceed the size limits and checks that the client itself
// refuses them while its session goes on. SetUp starts the service before each test, so clients
// can join at once. The first test sends one oversized value per kind of request, then an ordinary
// call that a second client must receive. The second queues a large call among small ones and
// checks that it arrives in its place with no violation counted.
class SendLimits : public RoomFixture {
protected:
    void SetUp() override { StartService(); }
};

TEST_F(SendLimits, OversizedRequestsAreRefusedLocallyAndTheSessionStaysInStep) {
    auto& a = InRoom("a", "r");
    auto& b = InRoom("b", "r");
    const std::string text1025(1025, 't');
    const std::string name129(129, 'n');
    struct Case {
        const char* name;
        std::function<bool()> send;
        const char* reason;  // part of the error the caller gets
    };
    const std::vector<Case> cases = {
        {"chat text", [&] { return a->SendRpc(1, "Chat", {text1025}, RpcTarget::All); },
         "string value"},
        {"nickname",
         [&] {
             // Success is read from LastError here; the reason check in the loop then ties the
             // error to the nickname and not to an earlier case.
             a->SetNickname(text1025);
             return a->LastError().empty();
         },
         "nickname"},
        {"property key", [&] { return a->SetRoomProperty(name129, std::int32_t{1}); },
         "property key"},
        {"call name", [&] { return a->SendRpc(1, name129, {}, RpcTarget::Others); }, "method name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted before sending, so the check below demands exactly one new event per refusal.
        const auto refusals = a.Count<OperationRefusedEvent>();
        EXPECT_FALSE(c.send());
        EXPECT_NE(a->LastError().find(c.reason), std::string::npos) << a->LastError();
        Step(3);
        // Fatal on a mismatch, because back() on an empty list would be undefined.
        ASSERT_EQ(a.Count<OperationRefusedEvent>(), refusals + 1);
        EXPECT_EQ(a.All<OperationRefusedEvent>().back().text, a->LastError());
        // Whatever was refused, the next request still arrives.
        const auto calls = b.Calls().size();
        EXPECT_TRUE(a->SendRpc(1, "after", {}, RpcTarget::Others));
        Step(5);
        EXPECT_EQ(b.Calls().size(), calls + 1);
        EXPECT_EQ(a->State(), ClientState::Joined);
    }
    EXPECT_EQ(a->Nickname(), "a");  // a refused nickname is not half applied
    EXPECT_EQ(FindProperty(a->Room()->properties, name129), nullptr);

    auto& c = Connected("c");
    // A refused room creation is reported as CreateRoomFailedEvent, and the client stays
    // Connected, so it can try again with 128 characters, one fewer.
    EXPECT_FALSE(c->CreateRoom(name129, {}));
    Step(3);
    ASSERT_EQ(c.Count<CreateRoomFailedEvent>(), 1u);
    EXPECT_NE(c.All<CreateRoomFailedEvent>()[0].text.find("room name"), std::string::npos);
    EXPECT_EQ(c->State(), ClientState::Connected);
    EXPECT_TRUE(c->CreateRoom(std::string(128, 'n'), {}));
    Step(5);
    EXPECT_EQ(c->State(), ClientState::Joined);
}

TEST_F(SendLimits, ALargeMessageAfterSmallOnesLeavesInAPacketOfItsOwn) {
    auto& a = InRoom("a", "r");
    auto& b = InRoom("b", "r");
    ValueArray big;
    // 15 strings of 1,020 characters make 15,300; the ten small calls add 900 more, before any
    // framing.
    for (int i = 0; i < 15; ++i) big.push_back(std::string(1020, 'x'));
    const Rpc small{0, 1, "small", {std::string(90, 's')}, RpcTarget::Others, 0, false, 0};
    const Rpc large{0, 1, "big", big, RpcTarget::Others, 0, false, 0};
    std::vector<Message> together(10, Message(small));
    together.push_back(large);
    // Alone the large call fits what the service reads; behind the small ones it would not.
    const auto limit = ServiceSettings{}.wire.maxPacketBytes;
    ASSERT_LE(PacketWriter::Encode(1, Message(large)).size(), limit);
    ASSERT_GT(PacketWriter::Encode(1, together).size(), limit);
    // No Step comes between these sends, so all twelve calls are made before the fixture advances.
    for (int i = 0; i < 10; ++i) a->SendRpc(1, "small", small.args, RpcTarget::Others);
    ASSERT_TRUE(a->SendRpc(1, "big", big, RpcTarget::Others)) << a->LastError();
    a->SendRpc(1, "last", {}, RpcTarget::Others);
    Step(10);
    // Ten small calls, the big one and the last one; the size must hold before index 10 is read.
    ASSERT_EQ(b.Calls().size(), 12u);
    EXPECT_EQ(b.Calls()[10], "big");
    EXPECT_EQ(a->State(), ClientState::Joined);
    EXPECT_EQ(service_->Stats().violations, 0u);
}

}  // namespace
}  // namespace vx::net::testing
