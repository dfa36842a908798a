// Pointer routing: hits, clicks, focus and content-wired events.
#include <gtest/gtest.h>

#include "UiTestWorld.h"
#include "platform/engine/Messages.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiPointer.h"
#include "platform/ui/UiSystem.h"

using namespace vx;
using namespace vx::test;

namespace {

// The target of the events that the scenes below wire up. Its fields record which message arrived
// and with what value.
struct Receiver : Component {
    int fires = 0;
    bool lastFog = false;
    // The strings are the names that scene content writes under "message", so renaming one here
    // means changing the JSON too.
    static void DescribeMessages(MessageTable& t) {
        t.Add("Fire", &Receiver::Fire);
        t.Add("SetFog", &Receiver::SetFog);
    }
    void Fire() { ++fires; }
    void SetFog(bool on) { lastFog = on; }
};

}  // namespace

TEST(UiPointer, ClicksTheTopmostInteractableWidgetOnlyWhenReleasedOnIt) {
    auto world = MakeUiWorld();
    GameObject& canvas = MakeCanvas(*world);
    auto& below = MakeWidget(*world, canvas, "Below", 0, 0, 200, 200).AddComponent<Button>();
    // Above is the later sibling and covers 50 to 150 on both axes, so it lies over the middle of
    // Below.
    auto& above = MakeWidget(*world, canvas, "Above", 50, 50, 100, 100).AddComponent<Button>();
    int belowClicks = 0, aboveClicks = 0;
    below.onClick.AddListener([&] { ++belowClicks; });
    above.onClick.AddListener([&] { ++aboveClicks; });
    UiPointer pointer(*world);

    // The point (60, 60) is inside both buttons, so only their order decides.
    pointer.Tap({60, 60});
    EXPECT_EQ(aboveClicks, 1);
    EXPECT_EQ(belowClicks, 0);
    above.interactable = false;  // a locked button lets the press through to the one below
    pointer.Tap({60, 60});
    EXPECT_EQ(belowClicks, 1);
    pointer.PointerDown({10, 10});
    // The release point is outside both widgets, so the press on Below must end without a click.
    pointer.PointerUp({500, 500});  // dragged off: no click
    EXPECT_EQ(belowClicks, 1);
    EXPECT_EQ(pointer.WidgetAt({500, 500}), nullptr);
}

TEST(UiSystem, HigherCanvasesDrawAndTakeHitsOnTopWhateverTheirTreeOrder) {
    auto world = MakeUiWorld();
    GameObject& overlay = MakeCanvas(*world);
    // The overlay is created first, so by tree order alone the second canvas would cover it. Only
    // the sorting order puts it on top.
    overlay.GetComponent<Canvas>()->sortingOrder = 5;
    auto& top = MakeWidget(*world, overlay, "Top", 0, 0, 100, 100).AddComponent<Button>();
    // The button needs an Image on the same object to appear among the visible widgets, which are
    // listed by their graphic.
    overlay.transform().GetChild(0).gameObject().AddComponent<Image>();
    GameObject& base = MakeCanvas(*world);
    MakeWidget(*world, base, "Under", 0, 0, 100, 100).AddComponent<Button>();
    base.transform().GetChild(0).gameObject().AddComponent<Image>();
    GameObject& hidden = MakeWidget(*world, base, "Hidden", 0, 0, 10, 10);
    hidden.AddComponent<Image>();
    hidden.SetActive(false);

    EXPECT_EQ(UiPointer(*world).WidgetAt({50, 50}), &top);
    auto views = world->GetSubsystem<UiSystem>()->VisibleWidgets();
    // Hidden has an Image too but is inactive, so two views remain. They run from back to front,
    // in the order they are drawn.
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0].graphic->name(), "Under");
    EXPECT_EQ(views[1].graphic->name(), "Top");
    EXPECT_EQ(views[1].rect, (UiRect{0, 0, 100, 100}));
}

TEST(UiPointer, APanelBackgroundHidesTheWidgetsUnderIt) {
    auto world = MakeUiWorld();
    GameObject& canvas = MakeCanvas(*world);
    auto& menuButton = MakeWidget(*world, canvas, "Menu", 0, 0, 100, 100).AddComponent<Button>();
    // Panel is a later sibling at the same origin and covers Menu completely.
    GameObject& panel = MakeWidget(*world, canvas, "Panel", 0, 0, 400, 400);
    auto& background = panel.AddComponent<Image>();
    GameObject& close = MakeWidget(*world, panel, "Close", 200, 200, 50, 50);
    close.AddComponent<Image>();
    auto& closeButton = close.AddComponent<Button>();
    GameObject& caption = MakeWidget(*world, close, "Text", 0, 0, 50, 50);
    caption.AddComponent<Text>();  // takes hits for the button it belongs to
    UiPointer pointer(*world);
    // The background takes the hit but belongs to no button, so the result is null and not the
    // Menu button beneath it.
    EXPECT_EQ(pointer.WidgetAt({50, 50}), nullptr);
    // The caption fills the whole Close button and is the topmost graphic here. The hit on it has
    // to resolve to the button that is its parent.
    EXPECT_EQ(pointer.WidgetAt({210, 210}), &closeButton);
    // With the background out of hit testing, the same point reaches Menu.
    background.raycastTarget = false;
    EXPECT_EQ(pointer.WidgetAt({50, 50}), &menuButton);
    panel.SetActive(false);
    // Close goes inactive along with its panel, and Menu ends at 100, so nothing is left at this
    // point.
    EXPECT_EQ(pointer.WidgetAt({210, 210}), nullptr);
}

TEST(UiPointer, ASliderFollowsTheHeldPointerOnlyAfterAPressOnIt) {
    auto world = MakeUiWorld();
    GameObject& canvas = MakeCanvas(*world);
    auto& slider = MakeWidget(*world, canvas, "Volume", 100, 0, 100, 20).AddComponent<Slider>();
    UiPointer pointer(*world);
    pointer.PointerDown({120, 10});
    // The slider runs from x = 100 to 200, so a press at 120 gives 20 / 100 = 0.2.
    EXPECT_FLOAT_EQ(slider.value(), 0.2f);
    pointer.PointerMove({300, 40});  // past the end and off the widget: clamped
    EXPECT_FLOAT_EQ(slider.value(), 1);
    pointer.PointerUp({300, 40});
    // A slider that still followed the pointer would drop to 0.5 here.
    pointer.PointerMove({150, 10});  // not held
    EXPECT_FLOAT_EQ(slider.value(), 1);
}

TEST(UiPointer, TypingGoesToTheFocusedFieldUntilThePointerLeavesIt) {
    auto world = MakeUiWorld();
    GameObject& canvas = MakeCanvas(*world);
    auto& field = MakeWidget(*world, canvas, "Name", 0, 0, 200, 40).AddComponent<InputField>();
    auto& slider = MakeWidget(*world, canvas, "Sens", 0, 100, 200, 20).AddComponent<Slider>();
    slider.SetRange(0, 10);
    UiPointer pointer(*world);
    // No field has focus yet, so this text must be dropped and not kept for the field that is
    // tapped next.
    pointer.Type("lost");
    pointer.Tap({10, 10});
    pointer.Type("Ann");
    EXPECT_EQ(field.text(), "Ann");
    // x = 150 on a width of 200 is 0.75, which the range of 0 to 10 turns into 7.5. The same tap
    // takes the focus away from the field.
    pointer.Tap({150, 110});  // three quarters along the slider
    EXPECT_FLOAT_EQ(slider.value(), 7.5f);
    EXPECT_FALSE(field.isFocused());
    pointer.Type("x");
    EXPECT_EQ(field.text(), "Ann");
}

TEST(UiCall, SceneWiresWidgetEventsToNamedMessages) {
    auto world = MakeUiWorld();
    // Has to happen before the load, which looks up "Receiver" by its registered name.
    world->registry().Register<Receiver>("Receiver");
    Json scene = Json::parse(R"({
      "name": "Wired",
      "objects": [
        {"name": "Game", "components": [{"type": "Receiver"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
         "children": [
           {"name": "Fire", "components": [
              {"type": "RectTransform"},
              {"type": "Button", "onClick": [{"target": "Game", "message": "Fire"}]}]},
           {"name": "Fog", "components": [
              {"type": "RectTransform"},
              {"type": "Toggle", "onValueChanged": [{"target": "Game", "message": "SetFog"}]}]},
           {"name": "Hide", "components": [
              {"type": "RectTransform"},
              {"type": "Button", "onClick": [
                 {"target": "Game", "message": "SetActive", "argument": false}]}]}
         ]}
      ]})");
    ASSERT_TRUE(world->sceneManager().LoadSceneFromJson("Wired", scene, "Wired.json"));
    auto* receiver = world->Find("Game")->GetComponent<Receiver>();
    // Clicks the widget directly, without a pointer, so the positions of the widgets do not matter
    // in this test.
    world->Find("Canvas/Fire")->GetComponent<Button>()->Click();
    // The scene gives this call no argument: the toggle passes its new value. `lastFog` starts as
    // false, so it proves that true arrived.
    world->Find("Canvas/Fog")->GetComponent<Toggle>()->SetIsOn(true);
    EXPECT_EQ(receiver->fires, 1);
    EXPECT_TRUE(receiver->lastFog);
    // SetActive is not in the Receiver's table, so the call must reach the game object itself,
    // with the false written in the scene. The object is only deactivated, so `receiver` can still
    // be read.
    world->Find("Canvas/Hide")->GetComponent<Button>()->Click();
    EXPECT_FALSE(receiver->gameObject().activeSelf());
}

// The scene names the target by path, and the copy must not keep pointing at the object first
// found there. If it did, the counts below would be swapped: 0 for the copy and 1 for the
// original.
TEST(UiCall, ACopiedTreeCallsItsOwnObjects) {
    auto world = MakeUiWorld();
    world->registry().Register<Receiver>("Receiver");
    Json scene = Json::parse(R"({"name": "Rows", "objects": [
        {"name": "Row", "components": [{"type": "Receiver"}], "children": [
          {"name": "Join", "components": [
            {"type": "Button", "onClick": [{"target": "Row", "message": "Fire"}]}]}]}]})");
    ASSERT_TRUE(world->sceneManager().LoadSceneFromJson("Rows", scene, "Rows.json"));
    GameObject& original = *world->Find("Row");
    GameObject& copy = world->Instantiate(original);
    // Looks for Join below the copy, because a path from the world's root could lead to the
    // original.
    copy.transform().Find("Join")->gameObject().GetComponent<Button>()->Click();
    EXPECT_EQ(copy.GetComponent<Receiver>()->fires, 1);
    EXPECT_EQ(original.GetComponent<Receiver>()->fires, 0);
}

TEST(UiCall, ADanglingTargetFailsTheLoadWithItsPath) {
    auto world = MakeUiWorld();
    Json scene = Json::parse(R"({"name": "Bad", "objects": [
        {"name": "B", "components": [
          {"type": "Button", "onClick": [{"target": "Nowhere", "message": "Fire"}]}]}]})");
    // A target that matches no object is refused at load, so the mistake does not wait for the
    // first click to show.
    EXPECT_FALSE(world->sceneManager().LoadSceneFromJson("Bad", scene, "Bad.json"));
    EXPECT_TRUE(world->log().Contains("Nowhere"));
}
