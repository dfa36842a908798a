// CountDown: one second off per second of game time, shown in the loading text.
#include <gtest/gtest.h>

#include "game/lobby/CountDown.h"
#include "platform/engine/World.h"

using namespace vx;
using namespace vx::game;

TEST(CountDown, CountsDownPastZeroAndRestartsGameTime) {
    WorldOptions opts;
    opts.logToConsole = false;
    World world(std::move(opts));
    world.time().timeScale = 0;  // a paused match left behind
    GameObject& go = world.CreateGameObject("Loading");
    auto& text = go.AddComponent<Text>();
    auto& cd = go.AddComponent<CountDown>();
    cd.countdown = Ref<Text>(&text);
    cd.timeLeft = 2;
    for (int i = 0; i < 160; ++i) world.Step(0.02f);  // 3.2 s
    EXPECT_EQ(world.time().timeScale, 1);
    EXPECT_EQ(cd.timeLeft, -1);
    EXPECT_EQ(text.text, "Please wait few seconds :) Assets is loading ... -1");
}
