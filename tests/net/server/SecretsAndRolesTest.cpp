// Rejoin tokens cannot be predicted from other joins; only the master changes the room's flags.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>

#include "RoomFixture.h"

namespace vx::net::testing {
namespace {

class SecretsAndRoles : public RoomFixture {
protected:
    void SetUp() override { StartService(); }

    // Joins and leaves a fresh room, returning the token that join handed out.
    std::string TokenOfOneJoin(TestClient& c, int n) {
        c->CreateRoom("r" + std::to_string(n), {});
        for (int i = 0; i < 20 && c->State() != ClientState::Joined; ++i) Step();
        const std::string token = service_->FindRoom(0, c->Room()->name)->FindActor(1)->token;
        c->LeaveRoom();
        for (int i = 0; i < 20 && c->State() != ClientState::Connected; ++i) Step();
        return token;
    }
};

// The inverse of the 64-bit Mersenne Twister's output tempering.
std::uint64_t Untemper(std::uint64_t y) {
    y ^= y >> 43;
    y ^= (y << 37) & 0xFFF7EEE000000000ULL;
    std::uint64_t t = y;
    for (int i = 0; i < 4; ++i) t = y ^ ((t << 17) & 0x71D67FFFEDA60000ULL);
    y = t;
    t = y;
    for (int i = 0; i < 3; ++i) t = y ^ ((t >> 29) & 0x5555555555555555ULL);
    return t;
}

// What an attacker does with 312 consecutive generator outputs: rebuild the state and
// predict what comes next. With tokens from the kernel the prediction must miss.
TEST_F(SecretsAndRoles, TokensAreLongAndCannotBePredictedFromEarlierJoins) {
    {  // The attack itself works against a generator of that kind.
        std::mt19937_64 victim(12345);
        std::ostringstream state;
        for (int i = 0; i < 312; ++i) state << Untemper(victim()) << ' ';
        state << 312;
        std::mt19937_64 rebuilt;
        std::istringstream(state.str()) >> rebuilt;
        ASSERT_EQ(rebuilt(), victim());
    }
    auto& c = Connected("c");
    std::vector<std::uint64_t> outputs;
    std::set<std::string> seen;
    for (int n = 0; n < 157; ++n) {
        const std::string token = TokenOfOneJoin(c, n);
        ASSERT_GE(token.size(), 32u) << "at least 128 bits of hex";
        EXPECT_TRUE(seen.insert(token).second);
        for (std::size_t at = 0; at + 16 <= token.size(); at += 16)
            outputs.push_back(std::stoull(token.substr(at, 16), nullptr, 16));
    }
    std::ostringstream state;
    for (std::size_t i = outputs.size() - 312 - 2; i < outputs.size() - 2; ++i)
        state << Untemper(outputs[i]) << ' ';
    state << 312;
    std::mt19937_64 rebuilt;
    std::istringstream(state.str()) >> rebuilt;
    const std::uint64_t predicted = rebuilt();
    EXPECT_NE(predicted, outputs[outputs.size() - 2]);
}

TEST_F(SecretsAndRoles, OnlyTheMasterClosesHidesOrResizesTheRoom) {
    RoomOptions three;
    three.maxPlayers = 3;
    auto& master = InRoom("master", "r", three);
    auto& other = InRoom("other", "r");
    Step(5);
    other->SetRoomFlags(false, false, std::uint8_t{1});
    Step(5);
    const Room* room = service_->FindRoom(0, "r");
    EXPECT_TRUE(room->Visible());
    EXPECT_EQ(room->CanJoin(""), Refusal::None);
    ASSERT_EQ(other.Count<OperationRefusedEvent>(), 1u);
    EXPECT_EQ(other.All<OperationRefusedEvent>()[0].code, Refusal::NotOwner);
    EXPECT_EQ(master.Count<RoomFlagsEvent>(), 0u);

    master->SetRoomFlags(false, false, std::uint8_t{2});
    Step(5);
    EXPECT_FALSE(room->Visible());
    EXPECT_EQ(room->CanJoin(""), Refusal::RoomClosed);
    EXPECT_EQ(other.Count<RoomFlagsEvent>(), 1u);
    EXPECT_EQ(other->Room()->maxPlayers, 2);
}

}  // namespace
}  // namespace vx::net::testing
