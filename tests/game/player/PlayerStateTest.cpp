// The player's state stream: what goes in comes out within its quantisation, fields travel
// only when due, a moving player's tick stays small, and a tick of the wrong form is refused
// whole.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/player/PlayerState.h"
#include "game/player/StateBits.h"
#include "net/protocol/ValueCodec.h"

namespace vx::game::test {
namespace {

namespace ps = player_state;

PlayerState Moving() {
    PlayerState s;
    s.position = {63.37f, 1.01f, -120.55f};
    s.rotation = math::Euler(0, 213.4f, 0);
    s.name = "Vesna [12]";
    s.lookPosition = s.position + Vector3{0.4f, 1.8f, 2.9f};
    s.lookRotation = math::Euler(-17.5f, 213.4f, 0);
    s.team = "Team_2";
    s.currentAnimation = "Run";
    s.blendedAnimation = "Null";
    s.weapon = "Rifle";
    s.animType = "Running";
    s.spawnProtected = false;
    return s;
}

std::size_t WireBytes(const NetValueArray& values) {
    std::vector<std::uint8_t> bytes;
    net::AppendValues(bytes, values);
    return bytes.size();
}

TEST(PlayerStateStream, RoundTripKeepsEveryFieldWithinItsStep) {
    ps::StreamMemory memory;
    NetValueArray wire;
    const PlayerState in = Moving();
    ASSERT_TRUE(ps::Write(in, memory, 10, wire));
    std::string error;
    auto out = ps::Read(wire, PlayerState{}, error);
    ASSERT_TRUE(out) << error;
    EXPECT_LE(math::Distance(out->position, in.position), ps::kPositionStep);
    EXPECT_LE(math::Distance(out->lookPosition, in.lookPosition), 2 * ps::kPositionStep);
    EXPECT_LT(math::Angle(out->rotation, in.rotation), 0.3f);
    EXPECT_LT(math::Angle(out->lookRotation, in.lookRotation), 0.3f);
    EXPECT_EQ(out->name, in.name);
    EXPECT_EQ(out->team, in.team);
    EXPECT_EQ(out->currentAnimation, in.currentAnimation);
    EXPECT_EQ(out->blendedAnimation, "Null");
    EXPECT_EQ(out->weapon, in.weapon);
    EXPECT_EQ(out->animType, in.animType);
    EXPECT_FALSE(out->spawnProtected);
}

TEST(PlayerStateStream, RotationsOfEveryKindComeBackAsUnitRotations) {
    for (Vector3 e : {Vector3{0, 0, 0}, Vector3{0, 359.9f, 0}, Vector3{89, 45, 0},
                      Vector3{-60, 170, 30}, Vector3{180, 0, 0}}) {
        Quaternion q = math::Euler(e);
        Quaternion back = ps::UnpackRotation(ps::PackRotation(q));
        EXPECT_LT(math::Angle(q, back), 0.3f) << e.x << " " << e.y << " " << e.z;
        float len = back.x * back.x + back.y * back.y + back.z * back.z + back.w * back.w;
        EXPECT_NEAR(len, 1, 1e-5f);
    }
    // Bits no writer makes still give a usable rotation.
    Quaternion junk = ps::UnpackRotation(0xFFFFFFFFu);
    EXPECT_TRUE(std::isfinite(junk.w) && std::isfinite(junk.x));
}

TEST(PlayerStateStream, FieldsTravelWhenTheyChangeAndOnceASecond) {
    ps::StreamMemory memory;
    PlayerState s = Moving();
    PlayerState last;
    last.name = "kept";
    last.position = {1, 2, 3};
    // How many of `ticks` ticks carried the name and the position.
    auto sent = [&](int ticks) {
        std::pair<int, int> n{0, 0};
        for (int i = 0; i < ticks; ++i) {
            NetValueArray wire;
            EXPECT_TRUE(ps::Write(s, memory, 10, wire));
            std::string error;
            auto out = ps::Read(wire, last, error);
            EXPECT_TRUE(out) << error;
            if (!out) continue;
            n.first += out->name == s.name;
            n.second += math::Distance(out->position, last.position) > 0;
        }
        return n;
    };
    // The first tick is full and a change is repeated for a lost tick's sake; then quiet
    // until the next full tick.
    const int repeats = ps::StreamMemory::kRepeatTicks;
    EXPECT_EQ(sent(10), std::make_pair(repeats, repeats));
    EXPECT_EQ(sent(10), std::make_pair(1, 1));
    s.name = "Vesna [13]";
    EXPECT_EQ(sent(5), std::make_pair(repeats, 1));  // the first of these is full
    s.position.x += 1;
    EXPECT_EQ(sent(5), std::make_pair(0, repeats));
}

TEST(PlayerStateStream, AReaderThatMissedTicksIsWholeAfterTheNextFullOne) {
    ps::StreamMemory memory;
    PlayerState s = Moving();
    NetValueArray wire;
    for (int i = 0; i < 10; ++i) {  // a late joiner hears none of these
        wire.clear();
        s.rotation = math::Euler(0, 10.0f * i, 0);
        ps::Write(s, memory, 10, wire);
    }
    wire.clear();
    ps::Write(s, memory, 10, wire);
    std::string error;
    auto out = ps::Read(wire, PlayerState{}, error);
    ASSERT_TRUE(out) << error;
    EXPECT_LE(math::Distance(out->position, s.position), ps::kPositionStep);
    EXPECT_LE(math::Distance(out->lookPosition, s.lookPosition), 2 * ps::kPositionStep);
    EXPECT_LT(math::Angle(out->rotation, s.rotation), 0.3f);
    EXPECT_EQ(out->name, s.name);
    EXPECT_EQ(out->weapon, s.weapon);
}

TEST(PlayerStateStream, AMovingPlayersTickIsAFewBytes) {
    ps::StreamMemory memory;
    NetValueArray full, quiet;
    PlayerState s = Moving();
    ps::Write(s, memory, 10, full);
    for (int i = 0; i < 5; ++i) {
        quiet.clear();
        s.position.x += 0.3f;
        s.lookPosition.x += 0.3f;
        s.rotation = math::Euler(0, 213.4f + i, 0);
        ps::Write(s, memory, 10, quiet);
    }
    // The same eleven fields as typed values took 34 bytes, as floats and strings 184.
    EXPECT_LT(WireBytes(quiet), 16u);
    EXPECT_LT(WireBytes(full), 56u);
    // A position far from the origin and a rolled rotation still come back.
    s.position = {4000.5f, -20, 1e6f};
    s.lookRotation = math::Euler(-60, 170, 30);
    NetValueArray wide;
    ASSERT_TRUE(ps::Write(s, memory, 10, wide));
    std::string error;
    auto out = ps::Read(wide, PlayerState{}, error);
    ASSERT_TRUE(out) << error;
    EXPECT_LE(math::Distance(out->position, s.position), 0.1f);
    EXPECT_LT(math::Angle(out->lookRotation, s.lookRotation), 0.3f);
}

TEST(PlayerStateStream, RefusesTicksOfTheWrongFormWhole) {
    ps::StreamMemory memory;
    NetValueArray good;
    ASSERT_TRUE(ps::Write(Moving(), memory, 10, good));
    const std::string bits = *good[0].Get<std::string>();
    // Only the name present, with a length of 100 bytes.
    BitWriter longName;
    longName.Put(1u << 4, 8);
    longName.Put(100, 7);
    for (int i = 0; i < 100; ++i) longName.Put('x', 8);
    longName.Put(0, 7);
    struct Case {
        const char* what;
        NetValueArray tick;
    };
    const Case cases[] = {
        {"no values", {}},
        {"two values", {NetValue(bits), NetValue(bits)}},
        {"a float", {NetValue(1.5f)}},
        {"cut short", {NetValue(bits.substr(0, bits.size() - 2))}},
        {"a byte too many", {NetValue(bits + '\x01')}},
        {"a name of 100 bytes", {NetValue(longName.Bytes())}},
        {"far too long", {NetValue(std::string(4096, '\xff'))}},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ps::Read(c.tick, PlayerState{}, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }

    // The owner never sends a position it cannot stand at.
    PlayerState broken = Moving();
    broken.position.y = std::numeric_limits<float>::infinity();
    NetValueArray none;
    EXPECT_FALSE(ps::Write(broken, memory, 10, none));
    EXPECT_TRUE(none.empty());
}

TEST(PlayerStateStream, UnknownTeamsAndMovementKindsReadAsNone) {
    ps::StreamMemory memory;
    PlayerState s = Moving();
    s.team = "Pirates";
    s.animType = "Swimming";
    NetValueArray wire;
    ps::Write(s, memory, 10, wire);
    std::string error;
    auto out = ps::Read(wire, PlayerState{}, error);
    ASSERT_TRUE(out) << error;
    EXPECT_EQ(out->team, "");
    EXPECT_EQ(out->animType, "");
}

}  // namespace
}  // namespace vx::game::test
