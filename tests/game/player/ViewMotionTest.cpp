// The first-person view's motion: bob and sway by the motor's state, footsteps at their pace,
// and slow motion, with the motor's flags set by hand.
#include <gtest/gtest.h>

#include "game/player/CameraBob.h"
#include "game/player/FPSSoundController.h"
#include "game/player/FPScontroller.h"
#include "game/player/SlowMotionEffect.h"
#include "game/player/WalkSway.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/media/AudioSource.h"

namespace vx::game {
namespace {

// The tests write the motor's flags, and the camera bob and weapon sway on its child objects
// follow them when the world steps. A changed flag shows its effect only after a step, which is
// why the tests run for a moment before they look at a speed.
class ViewMotion : public ::testing::Test {
protected:
    ViewMotion() : world(Options()) {
        world.input().AddSource(&input);
        GameObject& root = world.CreateGameObject("Player");
        motor = &root.AddComponent<FPScontroller>();
        motor->SetEnabled(false);  // the test sets its flags
        motor->grounded = true;
        eye = &world.CreateGameObject("Camera", &root.transform());
        eye->transform().SetLocalPosition({0, 0, 0.3f});  // mounted ahead of the parent's origin
        hands = &world.CreateGameObject("Weapons", &eye->transform());
        bob = &eye->AddComponent<CameraBob>();
        sway = &hands->AddComponent<WalkSway>();
        // smooth times the frame time is 50 x 0.02 = 1, the whole way to the target in one frame.
        bob->smooth = sway->smooth = 1 / kDt;  // follow the target at once
    }
    // input is declared after world and so is destroyed first; the world must let go of it before
    // that.
    ~ViewMotion() override { world.input().RemoveSource(&input); }
    static WorldOptions Options() {
        WorldOptions o;
        o.logToConsole = false;
        return o;
    }
    void Run(double seconds) {
        // Adding 0.5 rounds to the nearest whole step: a quotient of 4.99 gives 5 steps, where
        // plain truncation would give 4.
        for (int i = 0, n = int(seconds / kDt + 0.5); i < n; ++i) world.Step(kDt);
    }
    // Largest distance from the rest position over `seconds`.
    float Swing(ViewBob& b, double seconds) {
        float most = 0;
        for (int i = 0, n = int(seconds / kDt + 0.5); i < n; ++i) {
            world.Step(kDt);
            most = std::max(most, glm::distance(b.transform().localPosition(), b.midpoint));
        }
        return most;
    }

    static constexpr float kDt = 0.02f;  // one physics step per frame
    World world;
    ScriptedInput input;
    FPScontroller* motor = nullptr;
    GameObject *eye = nullptr, *hands = nullptr;
    CameraBob* bob = nullptr;
    WalkSway* sway = nullptr;
};

TEST_F(ViewMotion, StandingBobsAtTheIdlePaceWithAThirdOfTheAmplitudeAndWalkingAtFull) {
    Run(0.1);
    EXPECT_FLOAT_EQ(bob->bobbingSpeed, 0.1f);
    float idle = Swing(*bob, 2);
    EXPECT_GT(idle, 0.02f);
    // The bound is 0.045; the walking swing below must pass 0.08, so the two ranges cannot
    // overlap.
    EXPECT_LE(idle, 0.3f * 0.1f * 1.5f);
    motor->Walking = true;
    Run(0.1);
    EXPECT_FLOAT_EQ(bob->bobbingSpeed, 0.21f);
    EXPECT_GT(Swing(*bob, 2), 0.08f);
    // Walking is still set, so this also checks that Running wins over it.
    motor->Running = true;
    Run(0.1);
    EXPECT_FLOAT_EQ(bob->bobbingSpeed, 0.35f);
}

TEST_F(ViewMotion, ProneStopsTheCameraButTheWeaponKeepsItsIdleSway) {
    motor->Walking = true;
    Run(0.5);
    motor->prone = true;
    float cameraTimer = bob->timer;
    Vector3 cameraAt = eye->transform().localPosition();
    Run(1);
    // Compared exactly: the camera stays where it was in mid-bob, without easing back to its rest
    // position.
    EXPECT_EQ(bob->timer, cameraTimer);
    EXPECT_EQ(eye->transform().localPosition(), cameraAt);
    EXPECT_FLOAT_EQ(sway->bobbingSpeed, 0.1f);
    EXPECT_FLOAT_EQ(sway->BobbingAmount, 0.03f);
}

TEST_F(ViewMotion, OffTheGroundTheViewRestsWhereItWasMountedNotAtTheParentsOrigin) {
    motor->Walking = true;
    Run(0.5);
    motor->grounded = false;
    Run(0.5);
    // A view that fell back to the parent's origin would be 0.3 away, far outside the tolerance.
    EXPECT_NEAR(glm::distance(eye->transform().localPosition(), Vector3{0, 0, 0.3f}), 0, 1e-4);
}

TEST_F(ViewMotion, FootstepsKeepTheirPaceAndStopWhileProne) {
    auto& steps = motor->gameObject().AddComponent<FPSSoundController>();
    motor->gameObject().AddComponent<AudioSource>();
    auto count = [&](double seconds) {
        int before = steps.stepsPlayed;
        Run(seconds);
        return steps.stepsPlayed - before;
    };
    motor->Walking = true;
    Run(0.5);
    // A step is due once its interval has passed, so on 0.02 s steps the pace is 0.46 s walking
    // and 0.40 s running.
    int walk = count(4.6);
    // Ten intervals of 0.46 s fit in 4.6 s; nine are accepted for a step that falls just past the
    // end. For running, 4.6 / 0.40 = 11.5, hence 11 or 12.
    EXPECT_GE(walk, 9);
    EXPECT_LE(walk, 10);
    motor->Running = true, motor->Walking = false;
    Run(0.5);
    int run = count(4.6);
    EXPECT_GE(run, 11);
    EXPECT_LE(run, 12);
    motor->prone = true;
    // Running is still set and would give about five steps in 2 s, so prone has to win.
    EXPECT_EQ(count(2), 0);
}

TEST_F(ViewMotion, SlowMotionHalvesTimeAndPitchQuartersTheBobAndIsDeafWhileFrozen) {
    auto& slow = motor->gameObject().AddComponent<SlowMotionEffect>();
    auto& music = world.CreateGameObject("Music").AddComponent<AudioSource>();
    motor->Walking = true;
    input.Press(KeyCode::Q);
    world.Step(kDt);
    input.Release(KeyCode::Q);
    EXPECT_TRUE(slow.slowMotion);
    EXPECT_FLOAT_EQ(world.time().timeScale, 0.5f);
    // At half speed a 0.02 s frame covers 0.01 s of game time, which is two physics steps of this
    // length.
    EXPECT_FLOAT_EQ(world.time().fixedDeltaTime, 0.005f);
    EXPECT_FLOAT_EQ(music.pitch, 0.5f);
    Run(0.2);
    EXPECT_FLOAT_EQ(bob->bobbingSpeed, 0.21f * 0.25f);
    world.time().timeScale = 0;
    input.Press(KeyCode::Q);
    world.Step(kDt);
    // The key goes up and a further step runs, so a press that was merely put off would show, and
    // the next press counts as a new one.
    input.Release(KeyCode::Q);
    world.Step(kDt);
    EXPECT_TRUE(slow.slowMotion);
    world.time().timeScale = 0.5f;
    input.Press(KeyCode::Q);
    world.Step(kDt);
    EXPECT_FALSE(slow.slowMotion);
    EXPECT_FLOAT_EQ(world.time().timeScale, 1);
    EXPECT_FLOAT_EQ(music.pitch, 1);
}

}  // namespace
}  // namespace vx::game
