// Immediate-mode GUI: what a pass records and when a GUI button reports a click.
#include <gtest/gtest.h>

#include "UiTestWorld.h"
#include "platform/ui/Gui.h"
#include "platform/ui/UiPointer.h"

using namespace vx;
using namespace vx::test;

namespace {

// A component that issues the same GUI calls in each pass. Color, depth and enabled state apply to
// the calls after them, so each setter has to precede the widget it is meant for. Button both
// records a command and returns whether it was clicked, which is why the count is kept here.
struct Hud : Component {
    int clicks = 0;
    bool greyButton = false;
    void OnGUI() override {
        Gui gui(GetWorld());
        gui.SetColor(Color::Red());
        gui.SetDepth(2);
        gui.Label({10, 10, 100, 20}, "<b>Score</b>");
        gui.SetColor(Color::White());
        gui.SetEnabled(!greyButton);
        if (gui.Button({0, 100, 50, 50}, "Go")) ++clicks;
        gui.DrawTexture({0, 0, 5, 5}, nullptr);  // nothing to draw
    }
};

}  // namespace

TEST(Gui, RecordsEachPassWithTheStateInEffect) {
    auto world = MakeUiWorld();
    world->CreateGameObject("Hud").AddComponent<Hud>();
    world->Step(0.02f);
    world->Step(0.02f);
    auto& list = world->GetSubsystem<UiSystem>()->DrawList();
    // Two passes have run, so a list that kept old commands would hold four.
    ASSERT_EQ(list.size(), 2u);  // cleared between passes, the null picture skipped
    EXPECT_EQ(list[0].kind, GuiCommandKind::Label);
    EXPECT_EQ(list[0].text, "<b>Score</b>");
    EXPECT_EQ(list[0].color, Color::Red());
    EXPECT_EQ(list[0].depth, 2);
    EXPECT_EQ(list[1].kind, GuiCommandKind::Button);
    EXPECT_EQ(list[1].rect, (UiRect{0, 100, 50, 50}));
    EXPECT_EQ(list[1].color, Color::White());
}

TEST(Gui, AButtonReportsAClickInOnePassOnlyAndNeverWhenDisabled) {
    auto world = MakeUiWorld();
    auto& hud = world->CreateGameObject("Hud").AddComponent<Hud>();
    UiPointer pointer(*world);
    pointer.PointerDown({10, 110});
    // The button spans x from 0 to 50, so the press at 10 is inside and the release at 60 is not.
    pointer.PointerUp({60, 110});  // released outside the button
    world->Step(0.02f);
    EXPECT_EQ(hud.clicks, 0);
    // The tap comes before the step and is reported by the next pass. The second step must not
    // count it again.
    pointer.Tap({10, 110});
    world->Step(0.02f);
    world->Step(0.02f);
    EXPECT_EQ(hud.clicks, 1);
    hud.greyButton = true;
    pointer.Tap({10, 110});
    world->Step(0.02f);
    EXPECT_EQ(hud.clicks, 1);
    // Index 1 is the button, recorded after the label. It is still drawn when disabled.
    EXPECT_FALSE(world->GetSubsystem<UiSystem>()->DrawList()[1].enabled);
}
