// Tests of particle emitters: emission over time, one-cycle systems and the particle cap.
#include <gtest/gtest.h>

#include "MediaWorld.h"
#include "platform/media/ParticleSystem.h"

namespace vx {
namespace {

// Runs particle emitters in game time and checks how many particles they emit and hold.
// emittedCount adds up over a run, while particleCount is what is held now and stays within
// maxParticles.
TEST(ParticleSystem, EmitsAtItsRateAndAOneCycleSystemStopsAtItsDuration) {
    test::MediaWorld w;
    auto& ps = w.world.CreateGameObject("Smoke").AddComponent<ParticleSystem>();
    ps.loop = false;
    ps.duration = 1.0f;
    ps.emissionRate = 50;
    ps.Stop();
    ps.Play();
    w.Run(0.5);
    EXPECT_TRUE(ps.isPlaying());
    // 50 a second for 0.5 s gives 25, with one to spare for frame rounding.
    EXPECT_NEAR(double(ps.emittedCount()), 25, 1);
    w.Run(1.0);
    EXPECT_FALSE(ps.isPlaying());
    // 1.5 s have passed, but the 1 s duration ends emission at 50 instead of 75.
    EXPECT_NEAR(double(ps.emittedCount()), 50, 1);
}

TEST(ParticleSystem, NeverHoldsMoreThanItsMaximum) {
    test::MediaWorld w;
    auto& ps = w.world.CreateGameObject("Sparks").AddComponent<ParticleSystem>();
    ps.maxParticles = 10;
    ps.Emit(25);
    EXPECT_EQ(ps.particleCount(), 10);
    ps.Clear();
    EXPECT_EQ(ps.particleCount(), 0);
}

}  // namespace
}  // namespace vx
