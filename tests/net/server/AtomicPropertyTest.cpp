// Atomic property updates: counters that many clients change at once, end to end.
#include <gtest/gtest.h>

#include <functional>

#include "RoomFixture.h"

namespace vx::net::testing {
namespace {

class AtomicProperty : public RoomFixture {
protected:
    // The service is started before the link conditions are set, and clients join later in each
    // test, so their traffic runs under the delay.
    void SetUp() override {
        StartService();
        // Jitter mixes the order in which the requests of one step arrive.
        LinkConditions c;
        c.latency = 0.03;
        c.jitter = 0.02;
        net_.SetDefaultConditions(c);
    }
    // Looks in the client's own copy of the room, so it shows what has reached that client, not
    // what the service holds. The result is null while the key is missing.
    static const Value* Room(TestClient& c, const std::string& key) {
        return FindProperty(c->Room()->properties, key);
    }
    // at() throws when this client does not know the actor, so the other player's join must have
    // arrived first.
    static const Value* Player(TestClient& c, std::int32_t actor, const std::string& key) {
        return FindProperty(c->Room()->players.at(actor).properties, key);
    }
};

// No step runs between the clients' requests, so they are all under way together and the service
// has to add them up one after another.
TEST_F(AtomicProperty, AddsFromManyClientsInOneStepLoseNothing) {
    std::vector<TestClient*> cs;
    for (const char* n : {"a", "b", "c", "d"}) cs.push_back(&InRoom(n, "r"));
    (*cs[0])->SetRoomProperty("Team2Score", std::uint8_t{10});
    // Lets the byte 10 settle first. Otherwise an add could find the key missing and start it as
    // an int.
    Step(10);
    for (auto* c : cs) {
        for (int i = 0; i < 3; ++i) (*c)->AddToRoomProperty("Team1Score", 1);
        (*c)->AddToRoomProperty("Team2Score", 2);
        (*c)->AddToPlayerProperty("Kills", 1);
        (*c)->AddToPlayerProperty("Kills", 1);
        EXPECT_EQ(Room(*c, "Team1Score"), nullptr) << "the service answers, not the sender";
    }
    Step(20);
    for (auto* c : cs) {
        ASSERT_NE(Room(*c, "Team1Score"), nullptr);
        EXPECT_EQ(*Room(*c, "Team1Score"), Value(std::int32_t{12})) << "missing starts at int 0";
        EXPECT_EQ(*Room(*c, "Team2Score"), Value(std::uint8_t{18})) << "a byte stays a byte";
        // One event for the first write of Team2Score, 4 x 3 = 12 for Team1Score and 4 for
        // Team2Score: adds are announced one by one, not merged. Changes to Kills are not room
        // events.
        EXPECT_EQ(c->Count<RoomPropertyEvent>(), 1u + 12u + 4u);
        // Each client sent two adds for its own player, and every client must see that total for
        // every player.
        for (auto* o : cs) EXPECT_EQ(*Player(*c, (*o)->LocalActor(), "Kills"), Value(std::int32_t{2}));
        EXPECT_EQ(c->Count<OperationRefusedEvent>(), 0u);
    }
}

TEST_F(AtomicProperty, CompareAndSetRefusesAStaleExpectation) {
    auto& a = InRoom("a", "r");
    auto& b = InRoom("b", "r");
    // Both claim the key while it is missing, in the same step: one wins.
    a->SetRoomPropertyIfEqual("Round", std::int32_t{1}, Value());
    b->SetRoomPropertyIfEqual("Round", std::int32_t{2}, Value());
    Step(20);
    const auto refusals = a.Count<OperationRefusedEvent>() + b.Count<OperationRefusedEvent>();
    ASSERT_EQ(refusals, 1u);
    // Jitter decides which request arrives first, so the test finds the loser by its refusal
    // instead of assuming one.
    auto& loser = a.Count<OperationRefusedEvent>() ? a : b;
    const auto refused = loser.All<OperationRefusedEvent>()[0];
    EXPECT_EQ(refused.code, Refusal::ValueChanged);
    EXPECT_EQ(refused.text, RefusalText(Refusal::ValueChanged));
    // Taken as a copy, because the stored value changes further down while this one is still
    // needed as the expectation.
    const Value won = *Room(a, "Round");
    EXPECT_EQ(*Room(b, "Round"), won);
    // a asked for 1 and b for 2, so the value must be the one sent by the client that was not
    // refused.
    EXPECT_EQ(won, Value(std::int32_t{&loser == &a ? 2 : 1}));

    // With the value it holds now the loser succeeds; an equal number of another type does not.
    loser->SetRoomPropertyIfEqual("Round", std::int32_t{7}, std::uint8_t{1});
    Step(20);
    // Events add up over the test: one refusal from the race and one from the expectation of a
    // byte.
    EXPECT_EQ(loser.Count<OperationRefusedEvent>(), 2u);
    loser->SetRoomPropertyIfEqual("Round", std::int32_t{7}, won);
    Step(20);
    EXPECT_EQ(*Room(a, "Round"), Value(std::int32_t{7}));
    EXPECT_EQ(*Room(b, "Round"), Value(std::int32_t{7}));
}

TEST_F(AtomicProperty, RefusesWhatAPlainWriteWouldAndWhatIsNoInteger) {
    // Left at its defaults and used only to learn the name of the password key.
    ServiceSettings s;
    auto& a = InRoom("a", "r");
    auto& b = InRoom("b", "r");
    a->SetRoomProperty("GameMode", "DM");
    a->SetPlayerProperty("TeamName", "Team_1");
    // The string has to be in place before the cases run, or the add to GameMode would find a
    // missing key and succeed.
    Step(20);
    struct Case {
        const char* name;
        // Kept as a function so that the requests go out only when their case's turn comes.
        std::function<void()> send;
        Refusal expected;
    };
    const std::vector<Case> cases = {
        {"a string", [&] { b->AddToRoomProperty("GameMode", 1); }, Refusal::NotAnInteger},
        {"another's table",
         [&] { b->AddToPlayerPropertyOf(a->LocalActor(), "Kills", 1); },
         Refusal::NotYourProperty},
        {"the password", [&] { b->SetRoomPropertyIfEqual(s.passwordKey, "x", Value()); },
         Refusal::InvalidArgument},
        {"past the int",
         [&] {
             // The plain write reaches the top of the int range and is accepted, so the single
             // refusal counted below belongs to the add after it.
             b->SetRoomProperty("Big", std::int32_t{2147483647});
             b->AddToRoomProperty("Big", 1);
         },
         Refusal::OutOfRange},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case, so exactly one refusal must come from this case alone.
        b.events.clear();
        c.send();
        Step(20);
        ASSERT_EQ(b.Count<OperationRefusedEvent>(), 1u);
        EXPECT_EQ(b.All<OperationRefusedEvent>()[0].code, c.expected);
        EXPECT_EQ(b.All<OperationRefusedEvent>()[0].text, RefusalText(c.expected));
    }
    // Nothing was changed by any of them.
    EXPECT_EQ(*Room(a, "GameMode"), Value("DM"));
    // A refused add does not leave the key behind with a starting value.
    EXPECT_EQ(Player(a, a->LocalActor(), "Kills"), nullptr);
    EXPECT_EQ(Room(a, s.passwordKey), nullptr);
    EXPECT_EQ(*Room(a, "Big"), Value(std::int32_t{2147483647}));
}

}  // namespace
}  // namespace vx::net::testing
