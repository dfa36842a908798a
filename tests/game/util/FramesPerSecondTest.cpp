// Tests of the frame-rate counter: its average, its interval and its label.
#include <gtest/gtest.h>

#include "UtilWorld.h"
#include "game/util/FramesPerSecond.h"
#include "platform/ui/UiSystem.h"

namespace vx::game {
namespace {

// Feeds the frame counter frames of a fixed length, so the average it should show is known
// exactly, then reads its text and the label it draws. A second test puts paused frames in front
// of the measured ones.
TEST(FramesPerSecond, ShowsTheAverageRateEveryHalfSecond) {
    test::UtilWorld w;
    auto& counter = w.world.CreateGameObject("FPS").AddComponent<FramesPerSecond>();
    const float dt = 1.0f / 60;
    // 29 frames last about 0.483 s, short of the half second; three more reach 0.533 s and trigger
    // the display.
    for (int i = 0; i < 29; ++i) w.world.Step(dt);
    EXPECT_EQ(counter.fps, "");
    for (int i = 0; i < 3; ++i) w.world.Step(dt);
    EXPECT_EQ(counter.fps, "60.00");
    EXPECT_GE(counter.frames, 1);  // counting went on after the display

    const auto& list = w.world.GetSubsystem<UiSystem>()->DrawList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].text, "60.00");
    EXPECT_EQ(list[0].rect, (UiRect{float(w.world.screen().width) - 120, 65, 120, 80}));
}

TEST(FramesPerSecond, APausedGameDoesNotPoisonTheAverage) {
    test::UtilWorld w;
    auto& counter = w.world.CreateGameObject("FPS").AddComponent<FramesPerSecond>();
    w.world.time().timeScale = 0;
    for (int i = 0; i < 30; ++i) w.world.Step(1.0f / 60);
    w.world.time().timeScale = 1;
    // 32 frames of 1/30 s last about 1.07 s, room for two display intervals.
    for (int i = 0; i < 32; ++i) w.world.Step(1.0f / 30);
    EXPECT_EQ(counter.fps, "30.00");
}

}  // namespace
}  // namespace vx::game
