// The simulated player in a yard: it plays like a person (walks far, runs, jumps, crouches, lies
// down, looks around), never leaves the walkable area or gets stuck, and repeats from its seed.
#include "AutoplayFixture.h"

namespace vx::game::test {
namespace {

// Lets the simulated player loose in the fixture's yard and checks that it moves about like a
// person, breaks no soak rule and repeats from its seed. Play builds the World, runs Soak and
// copies the results into a Trace, because the World is gone when it returns; the tests then judge
// Traces. The last test skips Play to cover a missing body and a missing navigation mesh.
struct Trace {
    Vector3 end{0};
    AutoplaySummary summary;
    int crouched = 0, prone = 0, ran = 0;
    float pitchMin = 0, pitchMax = 0;
    std::string broken;
};

Trace Play(uint64_t seed, double seconds, float fps) {
    SoakWorld s(seed);
    s.BuildYard();
    FPScontroller& motor = s.Player({0, 0, 0});
    Autoplay& autoplay = Autoplay::Attach(s.world, seed);
    Trace t;
    auto* cam = s.world.Find("Player/Camera")->GetComponent<FPSMouseLook>();
    // Soak calls this after each step and before its checks, so the counts are in frames and stop
    // at the first broken rule. The pitch limits start at 0, so only looking both up and down
    // moves both of them.
    t.broken = s.Soak(motor, autoplay, seconds, fps, [&] {
        t.crouched += motor.crouch;
        t.prone += motor.prone;
        t.ran += motor.Running;
        t.pitchMin = std::min(t.pitchMin, cam->rotationY);
        t.pitchMax = std::max(t.pitchMax, cam->rotationY);
    });
    t.end = motor.transform().position();
    t.summary = autoplay.summary();
    return t;
}

TEST(Autoplay, PlaysLikeAPersonAndStaysOnTheWalkableArea) {
    Trace t = Play(11, 120, 60);
    EXPECT_EQ(t.broken, "");
    EXPECT_GT(t.summary.distanceWalked, 250) << "walks most of the time at 6 to 9 units/s";
    EXPECT_GE(t.summary.destinations, 8);
    EXPECT_GE(t.summary.jumps, 3);
    EXPECT_GT(t.ran, 0);
    EXPECT_GT(t.crouched, 0);
    EXPECT_GT(t.prone, 0);
    EXPECT_LT(t.pitchMin, 0);
    EXPECT_GT(t.pitchMax, 0);
    EXPECT_NEAR(t.summary.timePlayed, 120, 0.1);
    std::string text = t.summary.Text("Yard");
    // Only the first digit is matched, since timePlayed may end a little under 120.
    EXPECT_NE(text.find("map Yard: played 1"), std::string::npos) << text;
    EXPECT_NE(text.find(" m, "), std::string::npos) << text;
}

TEST(Autoplay, RepeatsExactlyFromItsSeed) {
    Trace a = Play(3, 20, 60), b = Play(3, 20, 60), c = Play(4, 20, 60);
    EXPECT_EQ(a.end, b.end);
    // Compared without a tolerance: both runs must add up the same steps over their 1200 frames.
    EXPECT_EQ(a.summary.distanceWalked, b.summary.distanceWalked);
    EXPECT_EQ(a.summary.jumps, b.summary.jumps);
    EXPECT_NE(a.end, c.end) << "another seed plays another game";
}

TEST(Autoplay, WithoutABodyOrAMeshItHoldsStill) {
    SoakWorld s;
    Autoplay& autoplay = Autoplay::Attach(s.world, 1);
    for (int i = 0; i < 30; ++i) s.world.Step(1.0f / 60);
    EXPECT_EQ(autoplay.summary().timePlayed, 0);
    FPScontroller& motor = s.Player({0, 0, 0});
    // The floor's top lies at y = 0, right under the feet, and no frame runs between the two
    // calls, so the body has no time to fall.
    s.Box("Floor", {0, -0.5f, 0}, {20, 1, 20});  // no navigation mesh built
    for (int i = 0; i < 120; ++i) s.world.Step(1.0f / 60);
    EXPECT_FALSE(autoplay.hasDestination());
    EXPECT_NEAR(motor.transform().position().x, 0, 0.01f);
    Autoplay::Detach(s.world);
    EXPECT_EQ(Autoplay::Find(s.world), nullptr);
}

}  // namespace
}  // namespace vx::game::test
