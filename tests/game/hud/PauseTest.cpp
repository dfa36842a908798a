// Pause: the GUI button freezes game time once, where the platform's layout puts it.
#include <gtest/gtest.h>

#include "game/hud/Pause.h"
#include "platform/engine/World.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiPointer.h"
#include "platform/ui/UiSystem.h"

using namespace vx;
using namespace vx::game;

namespace {

// InstallUi has to run before the button is drawn or tapped, since both go through the UI system.
std::unique_ptr<World> MakeWorld() {
    WorldOptions opts;
    opts.logToConsole = false;
    auto world = std::make_unique<World>(std::move(opts));
    InstallUi(*world);
    return world;
}

}  // namespace

TEST(Pause, ASecondPressDoesNotFreezeTimeAgain) {
    auto world = MakeWorld();
    auto& pause = world->CreateGameObject("Pause").AddComponent<Pause>();
    UiPointer pointer(*world);
    world->Step(0.02f);
    EXPECT_FALSE(pause.paused);
    // The tap is only queued input; the Step after it lets the button see it. The button spans x 1
    // to 76 and y 26 to 51.
    pointer.Tap({10, 30});  // inside (1, 26, 75, 25)
    world->Step(0.02f);
    EXPECT_TRUE(pause.pause);
    // `pause` is true only in the frame of a press, while `paused` stays set. That latch is why
    // the second tap raises `pause` again but leaves the time scale at 1.
    EXPECT_TRUE(pause.paused);
    EXPECT_EQ(world->time().timeScale, 0);
    world->Step(0.02f);
    EXPECT_FALSE(pause.pause);
    world->time().timeScale = 1;  // as the match countdown does
    pointer.Tap({10, 30});
    world->Step(0.02f);
    EXPECT_TRUE(pause.pause);
    EXPECT_EQ(world->time().timeScale, 1);
}

TEST(Pause, PhonesGetTheLargerButtonAtTheTop) {
    struct Case {
        DevicePlatform platform;
        UiRect rect;
    } cases[] = {{DevicePlatform::Desktop, {1, 26, 75, 25}},
                 {DevicePlatform::Android, {151, 1, 150, 50}},
                 {DevicePlatform::IPhone, {151, 1, 150, 50}}};
    for (auto& c : cases) {
        auto world = MakeWorld();
        // Set before the first Step, so the layout is chosen for this platform from the first
        // drawn frame.
        world->application().platform = c.platform;
        world->CreateGameObject("Pause").AddComponent<Pause>();
        world->Step(0.02f);
        auto& list = world->GetSubsystem<UiSystem>()->DrawList();
        // The lines below read element 0, so the test must stop here if nothing was drawn.
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].text, "Pause");
        EXPECT_EQ(list[0].rect, c.rect) << static_cast<int>(c.platform);
    }
}
