// Input and look: stick shaping, automatic running, fire cancelling the run key, look
// sensitivity and pitch limits, and the stored autofire / autorun options with their toggles.
#include "PlayerFixture.h"
#include "game/player/AutofireToggle.h"
#include "game/player/AutorunToggle.h"
#include "game/player/GameResources.h"
#include "game/player/MatchPause.h"
#include "game/player/WeaponAimQuery.h"
#include "game/profile/MatchSensitivity.h"
#include "platform/ui/Toggle.h"

namespace vx::game::test {
namespace {

// Feeds scripted keys and axes to a player frame by frame, then reads the input fields left on the
// motor and the state of the look component. A value set on the input shows in those fields after
// the next step, so the tests set, step and then check. Stored options reach the input through
// GameResources, while sensitivity and pause are read from the world's statics. The stored options
// have a test outside the fixture, which builds a world per case so that it can choose what is
// stored before the components start.
class PlayerInput : public PlayerFixture {
protected:
    void SetUp() override {
        Floor();
        motor = &Player();
        motor->canControl = false;  // the body holds still; only the input fields matter here
        world.Step(1.0f / 60);
    }
    FPScontroller* motor = nullptr;
};

TEST_F(PlayerInput, SquaresTheStickAndTurnsItWithTheBody) {
    struct Case {
        float h, v, yaw;
        Vector3 expected;
    } cases[] = {
        {0.5f, 0, 0, {0.25f, 0, 0}},
        {1, 1, 0, {0.7071f, 0, 0.7071f}},
        {0, 0.5f, 0, {0, 0, 0.25f}},
        {0, 1, 90, {1, 0, 0}},  // facing right, forward is +x
        {0, 0, 0, {0, 0, 0}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << "," << c.v << " yaw " << c.yaw);
        motor->transform().SetRotation(math::Euler(0, c.yaw, 0));
        input.SetAxis("Horizontal", c.h);
        input.SetAxis("Vertical", c.v);
        world.Step(1.0f / 60);
        // The length of the stick vector is capped at 1 and squared while its direction is kept:
        // 0.5 becomes 0.25, and (1, 1), 1.41 long, becomes (0.707, 0.707).
        Vector3 d = motor->inputMoveDirection;
        EXPECT_NEAR(d.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(d.z, c.expected.z, 1e-4f);
    }
}

TEST_F(PlayerInput, AutorunNeedsThreeSecondsOfUnbrokenVerticalInput) {
    GameResources::SetOption(world, "Autorun", true);
    input.SetAxis("Vertical", -0.3f);  // backwards counts too
    // The two runs, 2.9 s and then 0.2 s, lie on either side of the three-second limit.
    Run(2.9);
    EXPECT_FALSE(motor->inputRun);
    Run(0.2);
    EXPECT_TRUE(motor->inputRun) << "no LeftShift needed";
    input.SetAxis("Vertical", 0);
    world.Step(1.0f / 60);
    EXPECT_FALSE(motor->inputRun);
    input.SetAxis("Vertical", 1);
    Run(2.9);
    EXPECT_FALSE(motor->inputRun) << "one frame without input restarts the three seconds";
    GameResources::SetOption(world, "Autorun", false);
    // The input has now been unbroken for 3.9 s, so the option alone keeps the run off.
    Run(1.0);
    EXPECT_FALSE(motor->inputRun);
}

TEST_F(PlayerInput, FireCancelsTheRunKeyAndKeysArePressesOfOneFrame) {
    // With the option off, the run key is what sets inputRun in this test.
    GameResources::SetOption(world, "Autorun", false);
    input.Press(KeyCode::LeftShift);
    world.Step(1.0f / 60);
    EXPECT_TRUE(motor->inputRun);
    // LeftShift is still down, so the run ends because of the fire key and not because of a
    // release.
    input.Press(KeyCode::Mouse0);
    world.Step(1.0f / 60);
    EXPECT_FALSE(motor->inputRun);
    input.Press(KeyCode::C);
    input.Press(KeyCode::Space);
    world.Step(1.0f / 60);
    EXPECT_TRUE(motor->inputCrouch);
    EXPECT_TRUE(motor->inputJump);
    // Neither key has been released. The press fields last one frame, while inputJumpHeld follows
    // the key for as long as it is down.
    world.Step(1.0f / 60);
    EXPECT_FALSE(motor->inputCrouch) << "held, it was pressed only in the first frame";
    EXPECT_FALSE(motor->inputJump);
    EXPECT_TRUE(motor->inputJumpHeld);
}

// The weapon manager as the look sees it.
struct FakeAim : Component, WeaponAimQuery {
    bool aimed = false;
    bool IsSelectedWeaponAimed() const override { return aimed; }
};

TEST_F(PlayerInput, LookUsesTheMatchSensitivityAQuarterOfItWhileAimed) {
    auto* cam = world.Find("Player/Camera");
    ASSERT_NE(cam, nullptr);
    auto& aim = motor->gameObject().AddComponent<FakeAim>();
    auto* pitch = cam->GetComponent<FPSMouseLook>();
    world.Step(1.0f / 60);
    EXPECT_FLOAT_EQ(pitch->sensitivityY, 2.8f) << "the template's 15 lasts one frame";
    aim.aimed = true;
    world.Step(1.0f / 60);
    // A quarter of 2.8 is 0.7.
    EXPECT_FLOAT_EQ(pitch->currentSensitivity, 0.7f);
    EXPECT_FLOAT_EQ(pitch->sensitivityX, 0.7f);
    // The shared sensitivity is read again each frame, so a change made during the match takes
    // effect on the next step.
    world.Statics<MatchSensitivity>().sens = 4;
    aim.aimed = false;
    world.Step(1.0f / 60);
    EXPECT_FLOAT_EQ(pitch->sensitivityY, 4);

    // Yaw turns the body by "Mouse X" * sensitivity.
    float yaw0 = motor->transform().eulerAngles().y;
    input.SetAxis("Mouse X", 2);
    world.Step(1.0f / 60);
    // An axis of 2 at sensitivity 4 turns 8 degrees. DeltaAngle keeps the comparison right if the
    // yaw passes 360.
    EXPECT_NEAR(math::DeltaAngle(yaw0, motor->transform().eulerAngles().y), 8, 1e-3f);
    // Paused, neither turns.
    world.Statics<MatchPause>().isPaused = true;
    // "Mouse X" is still at 2, so both axes carry input while the game is paused.
    input.SetAxis("Mouse Y", 3);
    float yaw1 = motor->transform().eulerAngles().y;
    world.Step(1.0f / 60);
    EXPECT_FLOAT_EQ(motor->transform().eulerAngles().y, yaw1);
    EXPECT_FLOAT_EQ(pitch->rotationY, 0);
}

TEST_F(PlayerInput, PitchStaysWithinTheLimitsEvenAfterRecoil) {
    auto* pitch = world.Find("Player/Camera")->GetComponent<FPSMouseLook>();
    input.SetAxis("Mouse Y", 10);
    Run(0.5);
    EXPECT_FLOAT_EQ(pitch->rotationY, 80);
    pitch->Recoil(5);
    // Recoil adds to the angle directly and may pass the limit; the clamp comes with the next
    // update.
    EXPECT_FLOAT_EQ(pitch->rotationY, 85);
    // With no mouse movement, the step below can change the angle only through the clamp.
    input.SetAxis("Mouse Y", 0);
    world.Step(1.0f / 60);
    EXPECT_FLOAT_EQ(pitch->rotationY, 80) << "cut back on the next update";
    // Looking up 80 degrees pitches the camera by -80 about x.
    Vector3 forward = pitch->transform().forward();
    // For a unit vector the arc sine of y is its angle above the horizon.
    EXPECT_NEAR(std::asin(forward.y) * math::Rad2Deg, 80, 0.01f);
    input.SetAxis("Mouse Y", -10);
    Run(1.0);
    EXPECT_FLOAT_EQ(pitch->rotationY, -80);
}

struct StoredCase {
    const char* what;
    const char* autofire;  // null: missing
    const char* autorun;
    bool autofireAfter, autorunAfter;
};

// A first start turns both on; when only one key is lost, only that one is written.
TEST(GameResourcesStore, WritesOnlyTheMissingOptions) {
    const StoredCase cases[] = {
        {"first start", nullptr, nullptr, true, true},
        {"autorun lost", "False", nullptr, false, true},
        {"autofire lost", nullptr, "False", true, false},
        {"both kept", "False", "True", false, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        World world(QuietOptions());
        RegisterPlayerComponents(world.registry());
        // A null entry leaves the key out, which is not the same as storing "False". This has to
        // happen before the step that starts the components.
        if (c.autofire) world.prefs().SetString("Autofire", c.autofire);
        if (c.autorun) world.prefs().SetString("Autorun", c.autorun);
        GameObject& settings = world.CreateGameObject("Settings");
        auto& res = settings.AddComponent<GameResources>();
        GameObject& a = world.CreateGameObject("AutofireToggle");
        auto& fireToggle = a.AddComponent<Toggle>();
        a.AddComponent<AutofireToggle>();
        GameObject& b = world.CreateGameObject("AutorunToggle");
        auto& runToggle = b.AddComponent<Toggle>();
        b.AddComponent<AutorunToggle>();
        // In this one step the missing options are written and the toggles take their state, and
        // the toggles must end up showing the values just written.
        world.Step(0.02f);
        EXPECT_EQ(GameResources::instance(world).Get(), &res);
        EXPECT_EQ(res.autofire(), c.autofireAfter);
        EXPECT_EQ(res.autorun(), c.autorunAfter);
        EXPECT_EQ(fireToggle.isOn(), c.autofireAfter) << "the toggles show what is stored";
        EXPECT_EQ(runToggle.isOn(), c.autorunAfter);
        EXPECT_EQ(world.prefs().GetString("Autofire"), c.autofireAfter ? "True" : "False");
        EXPECT_EQ(world.prefs().GetString("Autorun"), c.autorunAfter ? "True" : "False");

        // The player flips a toggle; the scene wiring sends its message.
        runToggle.SetIsOn(!c.autorunAfter);
        b.GetComponent<AutorunToggle>()->SendMessage("SetAutorun");
        EXPECT_EQ(world.prefs().GetString("Autorun"), c.autorunAfter ? "False" : "True");
        // Flipping one option must leave the other as it was.
        EXPECT_EQ(world.prefs().GetString("Autofire"), c.autofireAfter ? "True" : "False");
    }
}

}  // namespace
}  // namespace vx::game::test
