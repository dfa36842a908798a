// Ten minutes of play in the yard at 30, 60 and 144 frames a second, seeds apart.
#include "AutoplayFixture.h"

namespace vx::game::test {
namespace {

TEST(YardSoak, TenMinutesAtEveryFrameRateWithoutLeavingTheWalkableAreaOrGettingStuck) {
    for (float fps : {30.0f, 60.0f, 144.0f}) {
        SCOPED_TRACE(fps);
        SoakWorld s(7);
        s.BuildYard();
        FPScontroller& motor = s.Player({0, 0, 0});
        Autoplay& autoplay = Autoplay::Attach(s.world, uint64_t(fps));
        EXPECT_EQ(s.Soak(motor, autoplay, kSoakSeconds, fps), "");
        EXPECT_GT(autoplay.summary().distanceWalked, kSoakSeconds * 3);
    }
}

}  // namespace
}  // namespace vx::game::test
