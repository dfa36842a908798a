// The player's state stream: what goes in comes out within its quantisation, strings travel
// only when due, a moving player's tick stays small, and a tick of the wrong form is refused
// whole.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/player/PlayerState.h"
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

TEST(PlayerStateStream, StringsTravelWhenTheyChangeAndOnceASecond) {
    ps::StreamMemory memory;
    PlayerState s = Moving();
    auto nameSent = [&](int ticks) {
        int sent = 0;
        for (int i = 0; i < ticks; ++i) {
            NetValueArray wire;
            ps::Write(s, memory, 10, wire);
            sent += wire[4].Get<std::string>() != nullptr;
        }
        return sent;
    };
    // The first tick is full and a change is repeated for a lost tick's sake; then quiet
    // until the next full tick.
    EXPECT_EQ(nameSent(10), ps::StreamMemory::kRepeatTicks);
    EXPECT_EQ(nameSent(10), 1);
    s.name = "Vesna [13]";
    EXPECT_EQ(nameSent(5), ps::StreamMemory::kRepeatTicks);

    // A reader keeps the last name over ticks that leave it out.
    NetValueArray quiet;
    ps::Write(s, memory, 10, quiet);
    ASSERT_TRUE(quiet[4].IsNull());
    PlayerState last;
    last.name = "kept";
    std::string error;
    auto out = ps::Read(quiet, last, error);
    ASSERT_TRUE(out) << error;
    EXPECT_EQ(out->name, "kept");
}

TEST(PlayerStateStream, AMovingPlayersTickIsAFewDozenBytes) {
    ps::StreamMemory memory;
    NetValueArray full, quiet;
    PlayerState s = Moving();
    ps::Write(s, memory, 10, full);
    for (int i = 0; i < 5; ++i) {
        quiet.clear();
        s.position.x += 0.3f;
        ps::Write(s, memory, 10, quiet);
    }
    // The same eleven fields as floats and strings took 184 bytes.
    EXPECT_LT(WireBytes(quiet), 40u);
    EXPECT_LT(WireBytes(full), 70u);
}

TEST(PlayerStateStream, RefusesTicksOfTheWrongFormWhole) {
    ps::StreamMemory memory;
    NetValueArray good;
    ASSERT_TRUE(ps::Write(Moving(), memory, 10, good));
    struct Case {
        const char* what;
        std::size_t slot;
        NetValue value;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"a float where a quantised coordinate goes", 0, NetValue(nan)},
        {"a float rotation", 3, NetValue(net::Quat{nan, 0, 0, 1})},
        {"a name of 65 bytes", 4, NetValue(std::string(65, 'x'))},
        {"a team as a string", 9, NetValue(std::string("Team_1"))},
        {"protection as an int", 14, NetValue(std::int32_t{1})},
    };
    for (const Case& c : cases) {
        NetValueArray bad = good;
        bad[c.slot] = c.value;
        std::string error;
        EXPECT_FALSE(ps::Read(bad, PlayerState{}, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    NetValueArray shortTick(good.begin(), good.begin() + 10);
    std::string error;
    EXPECT_FALSE(ps::Read(shortTick, PlayerState{}, error));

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
