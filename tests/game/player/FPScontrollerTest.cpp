// The motor against hand-worked numbers: speeds per stance, acceleration, jump heights and the
// hold window, the buffered press, fall damage at several frame rates, ladders, zero frames.
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "PlayerFixture.h"
#include "game/common/MatchEventLog.h"
#include "platform/physics/MovingPlatform.h"
#include "tests/TempPath.h"

namespace vx::game::test {
namespace {

// Drives a player with scripted input and frames of chosen length, and compares its position,
// speed, stance and reported events with numbers worked out by hand. The tests share the fixture's
// floor, world and input, so a loop that spawns a player per case destroys it before the next one
// starts. Its checks count on the recorded jumps and damage starting afresh with each player. The
// last two tests go round the keys: one loads the motor from scene JSON, the other reads back the
// event log that a short play session wrote.
class Motor : public PlayerFixture {
protected:
    void SetUp() override { Floor(); }
};

struct SpeedCase {
    const char* what;
    float horizontal, vertical;
    KeyCode held;      // KeyCode::None: nothing
    KeyCode tapFirst;  // a stance key pressed before moving
    float expected;    // units / s
};

// Limits 6 / 6 / 3 walking, 9 running, 3 crouched, 1.5 prone; backwards on the diagonal the
// ellipse of speeds gives 6 * |(0.447, -0.447)| = 3.79.
TEST_F(Motor, ReachesTheSpeedLimitOfEachStanceAndDirection) {
    const SpeedCase cases[] = {
        {"walk forward", 0, 1, KeyCode::None, KeyCode::None, 6},
        {"walk sideways", 1, 0, KeyCode::None, KeyCode::None, 6},
        {"walk backwards", 0, -1, KeyCode::None, KeyCode::None, 3},
        {"back diagonal", 1, -1, KeyCode::None, KeyCode::None, 3.79f},
        {"run forward", 0, 1, KeyCode::LeftShift, KeyCode::None, 9},
        {"run backwards", 0, -1, KeyCode::LeftShift, KeyCode::None, 3},
        {"crouched", 0, 1, KeyCode::None, KeyCode::C, 3},
        {"prone", 0, 1, KeyCode::None, KeyCode::LeftControl, 1.5f},
    };
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own lane, x running from -16 to 12 in steps of 4. Starting at z -15
        // leaves room ahead for the fastest case, which covers 9 units each second.
        FPScontroller& m = Player({float(&c - cases) * 4 - 16, 0, -15});
        Run(0.1);
        // The comma keeps both calls under the if, so the pause for the stance change is spent
        // only in cases that have one. Stance keys are tapped, not held, because a press switches
        // the stance.
        if (c.tapFirst != KeyCode::None) Tap(c.tapFirst), Run(0.1);
        if (c.held != KeyCode::None) input.Press(c.held);
        input.SetAxis("Horizontal", c.horizontal);
        input.SetAxis("Vertical", c.vertical);
        // Speed is measured after the acceleration is over: at 30 units/s^2 even the 9 units/s of
        // a run takes just 0.3 s.
        Run(1.0);
        EXPECT_NEAR(MeasureSpeed(m, 1.0), c.expected, 0.05f);
        // The input outlives the player, so a key left down would carry into the next case.
        input.ReleaseAll();
        Run(0.5);
        world.Destroy(m.gameObject());
        Run(0.05);
    }
}

// 30 units/s^2 takes 0.2 s to reach 6 units/s, covering 0.6 units; then 0.8 s at full speed.
TEST_F(Motor, AcceleratesAtTheGroundLimitFromRest) {
    FPScontroller& m = Player();
    Run(0.1);
    input.SetAxis("Vertical", 1);
    world.Step(1.0f / 60);  // the input component writes after the frame; the motor moves next
    float z0 = m.transform().position().z;
    Run(1.0);
    // That makes 5.4 units. The tolerance is little more than one 60 Hz frame at full speed, 6 /
    // 60 = 0.1.
    EXPECT_NEAR(m.transform().position().z - z0, 0.6f + 6 * 0.8f, 0.12f);
}

TEST_F(Motor, RunningThenWalkingBackwardsDropsToTheBackwardLimit) {
    FPScontroller& m = Player();
    Run(0.1);
    input.Press(KeyCode::LeftShift);
    input.SetAxis("Vertical", 1);
    Run(1.0);
    EXPECT_TRUE(m.Running);
    EXPECT_FLOAT_EQ(m.movement.maxForwardSpeed, 9);
    // LeftShift stays down here, so it is the backward axis alone that ends the run.
    input.SetAxis("Vertical", -1);
    Run(1.0);
    EXPECT_FALSE(m.Running);
    // The forward limit follows the stance: it was raised to 9 for the run and must return to the
    // walking 6 although the run key is still held.
    EXPECT_FLOAT_EQ(m.movement.maxForwardSpeed, 6);
    EXPECT_FLOAT_EQ(m.movement.maxBackwardsSpeed, 3);
    EXPECT_NEAR(MeasureSpeed(m, 0.5), 3, 0.05f);
}

// Take-off at sqrt(2 * 1 * 10) = 4.47 units/s reaches baseHeight 1. Held, gravity is cancelled
// for extraHeight / 4.47 s (1 / 4.47 = 0.224 s walking, 1.15 / 4.47 = 0.257 s running), which
// adds extraHeight: apex 2 walking, 2.15 running.
TEST_F(Motor, JumpHeightsOfATapAndOfAHeldButtonWalkingAndRunning) {
    struct Case {
        const char* what;
        bool hold, run;
        float apex, window;
    } cases[] = {
        {"tap", false, false, 1.0f, 0},
        {"held walking", true, false, 2.0f, 1 / std::sqrt(20.0f)},
        {"held running", true, true, 2.15f, 1.15f / std::sqrt(20.0f)},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        FPScontroller& m = Player();
        Run(0.1);
        if (c.run) {
            input.Press(KeyCode::LeftShift);
            input.SetAxis("Vertical", 1);
            Run(1.0);
            ASSERT_TRUE(m.Running);
        }
        // The hold window is the extra height divided by the take-off speed, checked here on the
        // motor's own numbers before the jump itself is measured.
        EXPECT_NEAR(m.jumping.extraHeight / m.CalculateJumpVerticalSpeed(m.jumping.baseHeight),
                    c.run ? 1.15f / std::sqrt(20.0f) : 1 / std::sqrt(20.0f), 1e-5f);
        float y0 = m.transform().position().y, apex = y0;
        input.Press(KeyCode::Space);
        // One frame sees the press before a tap lets go. Even if gravity is cancelled for that
        // frame it adds about 4.47 / 144 = 0.03 units, inside the 0.05 tolerance below.
        world.Step(1.0f / 144);
        if (!c.hold) input.Release(KeyCode::Space);
        // Two seconds outlast the longest flight: running and held, about 0.45 s up, 0.26 s at
        // constant speed and 0.66 s down, 1.36 s in all. The key is therefore still down on
        // landing, which is what the jump count below needs.
        for (int i = 0; i < 144 * 2; ++i) {
            world.Step(1.0f / 144);
            apex = std::max(apex, m.transform().position().y);
        }
        EXPECT_NEAR(apex - y0, c.apex, 0.05f);
        EXPECT_EQ(events->jumps, 1) << "holding the key does not jump again";
        input.ReleaseAll();
        Run(0.5);
        world.Destroy(m.gameObject());
        Run(0.05);
    }
}

// A jump in place lands 2 * 4.47 / 10 = 0.89 s later; a press held from 0.15 s before landing
// still jumps on landing, one from 0.4 s before has gone stale.
TEST_F(Motor, APressUpToATenthAndAHalfBeforeLandingStillJumps) {
    for (float early : {0.15f, 0.4f}) {
        SCOPED_TRACE(early);
        FPScontroller& m = Player();
        Run(0.1);
        Tap(KeyCode::Space);
        // Counted from the first jump, the second press comes at about 0.74 s or 0.49 s, against a
        // landing at 0.89 s.
        Run(0.894 - early);
        // On the ground the press would be an ordinary jump and say nothing about buffering.
        ASSERT_FALSE(m.IsGrounded());
        input.Press(KeyCode::Space);
        // Both cases run past the landing, by 0.45 s and 0.2 s, so a buffered jump has had time to
        // be counted.
        Run(0.6);
        EXPECT_EQ(events->jumps, early < 0.2f ? 2 : 1);
        input.ReleaseAll();
        // In the 0.15 case the second jump is still in the air here; this lets it finish.
        Run(1.5);
        world.Destroy(m.gameObject());
        Run(0.05);
    }
}

TEST_F(Motor, JumpWhileCrouchedStandsUpWithoutJumping) {
    FPScontroller& m = Player();
    Run(0.1);
    Tap(KeyCode::C);
    Run(0.2);
    ASSERT_TRUE(m.crouch);
    Tap(KeyCode::Space);
    // The press is spent on standing up. Half a second leaves time for a press kept in the buffer
    // to fire once the player is upright, which would show in the jump count.
    Run(0.5);
    EXPECT_FALSE(m.crouch);
    EXPECT_EQ(events->jumps, 0);
    EXPECT_TRUE(m.IsGrounded());
}

TEST_F(Motor, CrouchUnderALowCeilingStaysCrouchedUntilThereIsRoom) {
    Box("Wall", {0.95f, 1.5f, 0}, {1, 3, 4});  // touching the capsule's side is not headroom
    FPScontroller& m = Player();
    Run(0.1);
    Tap(KeyCode::C);
    Run(0.2);
    // The underside is at 2.3 - 0.1 = 2.2, above the standing height of 2. The capsule alone would
    // fit, so it is the wider check for headroom that refuses.
    GameObject& ceiling = Box("Ceiling", {0, 2.3f, 0}, {4, 0.2f, 4});  // under the sphere's reach
    Run(0.1);
    Tap(KeyCode::C);
    Run(0.2);
    EXPECT_TRUE(m.crouch) << "standing needs a free sphere over the standing height";
    EXPECT_FALSE(m.canStand);
    // The jump key also asks a crouched player to stand, and must be refused for the same reason.
    Tap(KeyCode::Space);
    Run(0.2);
    EXPECT_TRUE(m.crouch);
    world.Destroy(ceiling);
    Run(0.1);
    // Had the player risen by itself once the ceiling was gone, this press would crouch it again
    // and the check below would fail.
    Tap(KeyCode::C);
    Run(0.2);
    EXPECT_FALSE(m.crouch);
}

// Walking upright nothing asks about the room above; the run key does, where it is pressed.
TEST_F(Motor, ARunDoesNotStartUnderALowCeilingAndStartsOnceThereIsRoom) {
    FPScontroller& m = Player();
    Run(0.1);
    // At 40 units a side the ceiling still covers the player after the walk, about 0.8 s at no
    // more than 6 units/s.
    GameObject& ceiling = Box("Ceiling", {0, 2.3f, 0}, {40, 0.2f, 40});  // over the head, in reach
    input.SetAxis("Vertical", 1);
    Run(0.5);
    input.Press(KeyCode::LeftShift);
    Run(0.3);
    EXPECT_FALSE(m.Running);
    // The key is not released in between, so the run must start from a held key as soon as the
    // room is free.
    world.Destroy(ceiling);
    Run(0.3);
    EXPECT_TRUE(m.Running);
}

// The slow factor (frame time / 8) eases the capsule by e^(-t / 8): a second of crouching covers
// 12 % of the way from 2 to 1.5, and the same at any frame rate.
TEST_F(Motor, CrouchHeightEasesSlowlyAndAlikeAtEveryFrameRate) {
    for (float fps : {30.0f, 60.0f, 144.0f}) {
        SCOPED_TRACE(fps);
        FPScontroller& m = Player();
        Run(0.1, 1 / fps);
        Tap(KeyCode::C, 1 / fps);
        Run(1.0, 1 / fps);
        // e^(-1/8) is 0.8825, so after one second the height is 1.5 + 0.441 = 1.941.
        float expected = 1.5f + 0.5f * std::exp(-1.0f / 8);
        EXPECT_NEAR(m.controller()->height, expected, 0.01f);
        // The look object sits at the capsule's current height, so the view sinks at the same pace
        // as the body.
        EXPECT_NEAR(m.lookObj->transform().localPosition().y, expected, 0.01f);
        EXPECT_FLOAT_EQ(m.movement.maxForwardSpeed, 3) << "the speed drops at once";
        world.Destroy(m.gameObject());
        Run(0.05, 1 / fps);
    }
}

// From rest under 10 units/s^2: 0.8 units take 0.4 s (no damage), 1.8 units take 0.6 s and land at
// 6 units/s (damage 5 * 6 = 30); from 30 units the speed caps at 20 (damage 100).
TEST_F(Motor, FallDamageByFallTimeAndLandingSpeedAtEveryFrameRate) {
    struct Case {
        float height, damage;
    } cases[] = {{0.8f, 0}, {1.8f, 30}, {30, 100}};
    for (float fps : {30.0f, 60.0f, 144.0f})
        for (auto& c : cases) {
            SCOPED_TRACE(testing::Message() << fps << " fps from " << c.height);
            FPScontroller& m = Player({0, c.height, 0});
            // Four seconds cover the longest fall: from 30 units the speed reaches 20 after 2 s
            // and 20 units, and the last 10 units take another 0.5 s.
            Run(4, 1 / fps);
            ASSERT_TRUE(m.IsGrounded());
            EXPECT_NEAR(m.transform().position().y, 0, 0.05f);
            if (c.damage == 0) {
                // A short fall must send no report at all, not a report of zero.
                EXPECT_TRUE(damage->damage.empty());
            } else {
                ASSERT_EQ(damage->damage.size(), 1u);
                // For the 1.8 unit fall 4 % is 1.2 damage, or 0.24 units/s. One frame at 30 fps
                // changes the speed by 0.33 units/s, so a landing speed that is a whole frame off
                // fails.
                EXPECT_NEAR(damage->damage[0], c.damage, c.damage * 0.04f);
            }
            world.Destroy(m.gameObject());
            Run(0.05, 1 / fps);
        }
}

TEST_F(Motor, OnALadderThereIsNoGravityNoJumpAndNoFallTime) {
    FPScontroller& m = Player({0, 0.8f, 0});
    m.SendMessage("OnLadder");
    float y = m.transform().position().y;
    Tap(KeyCode::Space);
    Run(1.0);
    EXPECT_NEAR(m.transform().position().y, y, 0.05f);
    EXPECT_EQ(events->jumps, 0);
    EXPECT_EQ(m.timeInAir, 0);
    // The drop from 0.8 units takes 0.4 s, which is harmless by the fall test above. Damage here
    // could come only from counting the second spent on the ladder.
    m.SendMessage("OffLadder", Vector3(0));
    Run(2.0);
    EXPECT_TRUE(m.IsGrounded());
    EXPECT_TRUE(damage->damage.empty()) << "time on the ladder does not count as falling";
}

// Frames of zero length must leave every number finite and change nothing.
TEST_F(Motor, ZeroLengthFramesProduceNoNaN) {
    GameObject& platform = Box("Platform", {8, 0.25f, 0}, {4, 0.5f, 4});
    platform.AddComponent<Rigidbody>().isKinematic = true;
    platform.AddComponent<MovingPlatform>().offset = {0, 0, 3};
    FPScontroller& m = Player({8, 0.5f, 0});
    input.SetAxis("Vertical", 1);
    input.Press(KeyCode::Space);
    for (int i = 0; i < 120; ++i) {
        // Frames 0, 3, 6 and so on have zero length, mixed with normal ones so that the player and
        // the platform are in motion when they come. A speed taken as distance over frame time
        // would be 0 / 0 there.
        world.Step(i % 3 ? 1.0f / 60 : 0.0f);
        ASSERT_TRUE(Finite(m.transform().position())) << i;
        ASSERT_TRUE(Finite(m.movement.velocity)) << i;
        ASSERT_TRUE(Finite(m.movingPlatform.platformVelocity)) << i;
        ASSERT_TRUE(std::isfinite(m.playerYSpeed)) << i;
    }
}

TEST_F(Motor, RidesAMovingPlatformAndPushesLooseBodies) {
    GameObject& platform = Box("Platform", {8, 0.25f, 0}, {3, 0.5f, 3});
    platform.AddComponent<Rigidbody>().isKinematic = true;
    auto& mover = platform.AddComponent<MovingPlatform>();
    mover.offset = {4, 0, 0};
    mover.period = 8;
    FPScontroller& m = Player({8, 0.5f, 0});
    Run(2.0);
    // Being carried means keeping the same place relative to the platform, so the offset is
    // checked and not the world position.
    Vector3 rel = m.transform().position() - platform.transform().position();
    EXPECT_GT(platform.transform().position().x, 9.5f);
    EXPECT_NEAR(rel.x, 0, 0.1f) << "carried along";
    EXPECT_NEAR(rel.z, 0, 0.1f);
    EXPECT_TRUE(m.IsGrounded());

    GameObject& crate = Box("Crate", {0, 0.5f, 3}, {1, 1, 1});
    auto& body = crate.AddComponent<Rigidbody>();
    FPScontroller& walker = Player({0, 0, 0});
    input.SetAxis("Vertical", 1);
    // Unhindered, 0.6 s covers 0.6 units of acceleration and 0.4 s at full speed, 3 units in all,
    // which is past the crate's near face at z 2.5.
    Run(0.6);
    EXPECT_GT(body.velocity().z, 0.5f) << "walked into, the crate is pushed";
    (void)walker;
}

TEST_F(Motor, ImpossibleNumbersInContentFailTheLoadNamingTheField) {
    // The field is the settings group the value is put under; the reason is text the log must
    // contain.
    struct Case {
        const char* field;
        nlohmann::json value;
        const char* reason;
    } cases[] = {
        {"movement", {{"WalkSpeed", 0}}, "WalkSpeed must be above 0"},
        {"movement", {{"maxForwardSpeed", -3}}, "maxForwardSpeed must be above 0"},
        {"movement", {{"gravity", -10}}, "gravity must be above 0"},
        {"movement", {{"crouchSmooth", 0}}, "crouchSmooth must be above 0"},
        {"jumping", {{"baseHeight", 0}}, "baseHeight must be above 0"},
        {"movement", {{"Walkspeed", 6}}, "unknown field \"Walkspeed\""},
        {"movement", {{"slopeSpeedMultiplier", {{0, 1}, {0, 0}}}}, "rise in x"},
        {"movingPlatform", {{"movementTransfer", "Sometimes"}}, "unknown value"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.reason);
        nlohmann::json scene = {
            {"name", "Bad"},
            {"objects",
             {{{"name", "Player"},
               {"components",
                {{{"type", "CharacterController"}},
                 {{"type", "FPScontroller"}, {c.field, c.value}}}}}}}};
        // The log is shared by the cases, so without this a message from an earlier case could
        // satisfy the search below.
        world.log().ClearLines();
        EXPECT_FALSE(world.sceneManager().LoadSceneFromJson("Bad", scene, "Bad.json"));
        std::string all;
        for (auto& l : world.log().Lines()) all += l.text + "\n";
        EXPECT_NE(all.find(c.reason), std::string::npos) << all;
        EXPECT_NE(all.find(c.field), std::string::npos) << all;
    }
    // The same scene shape with valid values must load, which shows that the failures above come
    // from the values and not from the scene around them.
    nlohmann::json good = {
        {"name", "Good"},
        {"objects",
         {{{"name", "Player"},
           {"components",
            {{{"type", "CharacterController"}},
             {{"type", "FPScontroller"},
              {"movement", {{"WalkSpeed", 5}, {"RunSpeed", 8}}},
              {"movingPlatform", {{"movementTransfer", "InitTransfer"}}}}}}}}}};
    ASSERT_TRUE(world.sceneManager().LoadSceneFromJson("Good", good, "Good.json"));
    auto* m = world.FindObjectOfType<FPScontroller>();
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->movement.WalkSpeed, 5);
    EXPECT_FLOAT_EQ(m->movement.CrouchSpeed, 3) << "fields not named keep their defaults";
    EXPECT_EQ(m->movingPlatform.movementTransfer, FPSMovementTransferOnJump::InitTransfer);
}

TEST_F(Motor, WritesStanceJumpLandAndOutOfBoundsToTheEventLog) {
    auto path = vx::test::TempPath("vx-player-events.jsonl");
    // The log is opened before the player exists, so that its first landing is recorded.
    ASSERT_TRUE(MatchEventLog::Of(world).Open(path.string()));
    FPScontroller& m = Player({0, 2, 0});
    Run(1.0);
    // Three taps give three stance lines: C crouches, LeftControl goes prone, and LeftControl
    // again stands up, so that the next Space is a real jump.
    Tap(KeyCode::C);
    Run(0.1);
    Tap(KeyCode::LeftControl);
    Run(0.1);
    Tap(KeyCode::LeftControl);
    Run(0.1);
    Tap(KeyCode::Space);
    Run(1.5);
    m.transform().SetPosition({0, 0, 30});  // beyond the floor's edge
    // The player stays outside for half a second, yet the expected list holds a single
    // out_of_bounds line.
    Run(0.5);
    // Closed before reading, so that the lines are complete in the file.
    MatchEventLog::Of(world).Close();
    std::vector<std::string> types;
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    for (std::string l; std::getline(in, l);) {
        lines.push_back(nlohmann::json::parse(l));
        types.push_back(lines.back()["type"]);
    }
    // Removed ahead of the checks, because a failed ASSERT leaves the test at once and would leave
    // the file behind.
    std::filesystem::remove(path);
    std::vector<std::string> expected = {"land", "stance", "stance", "stance",
                                         "jump", "land",   "out_of_bounds"};
    EXPECT_EQ(types, expected);
    ASSERT_EQ(lines.size(), expected.size());
    EXPECT_EQ(lines[1]["stance"], "crouch");
    EXPECT_EQ(lines[2]["stance"], "prone");
    EXPECT_EQ(lines[3]["stance"], "stand");
    EXPECT_EQ(lines[0]["actor"], 0) << "offline, no network view";
    // Falling 2 units under 10 units/s^2 takes sqrt(2 * 2 / 10) = 0.63 s.
    EXPECT_NEAR(lines[0]["fall_time"].get<double>(), 0.63, 0.05);
    EXPECT_GT(lines[0]["damage"].get<double>(), 0);
    EXPECT_TRUE(m.OutOfBounds());
}

}  // namespace
}  // namespace vx::game::test
