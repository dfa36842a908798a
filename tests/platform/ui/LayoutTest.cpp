// RectTransform and Canvas: screen rectangles from anchors, pivots and the canvas scale.
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestWorld.h"

using namespace vx;
using namespace vx::test;

TEST(RectTransform, PlacesAnchoredAndStretchedChildrenInTheirParent) {
    auto world = MakeUiWorld();
    GameObject& canvas = MakeCanvas(*world);
    GameObject& panel = MakeWidget(*world, canvas, "Panel", 100, 50, 400, 300);
    // Bottom-right corner, pivot at its own bottom-right, 10 units in from the edges.
    GameObject& corner = world->CreateGameObject("Corner", &panel.transform());
    auto& c = corner.AddComponent<RectTransform>();
    c.anchorMin = c.anchorMax = {1, 1};
    c.pivot = {1, 1};
    c.sizeDelta = {80, 20};
    c.anchoredPosition = {-10, -10};
    // Stretched over the panel minus a margin of 5 on each side.
    GameObject& fill = world->CreateGameObject("Fill", &panel.transform());
    auto& f = fill.AddComponent<RectTransform>();
    f.anchorMin = {0, 0};
    f.anchorMax = {1, 1};
    f.sizeDelta = {-10, -10};

    Vector2 screen{800, 600};
    EXPECT_EQ(panel.GetComponent<RectTransform>()->ScreenRect(screen), (UiRect{100, 50, 400, 300}));
    EXPECT_EQ(c.ScreenRect(screen), (UiRect{410, 320, 80, 20}));
    EXPECT_EQ(f.ScreenRect(screen), (UiRect{105, 55, 390, 290}));
}

TEST(Canvas, ScalesTheReferenceLayoutToPhoneAndDesktopScreens) {
    auto world = MakeUiWorld();
    GameObject& canvasObject = MakeCanvas(*world);
    auto* canvas = canvasObject.GetComponent<Canvas>();
    canvas->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    canvas->referenceResolution = {800, 600};
    canvas->screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    canvas->matchWidthOrHeight = 1;  // follow the height
    GameObject& button = MakeWidget(*world, canvasObject, "B", 0, 0, 100, 50);
    auto* rt = button.GetComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {1, 0};  // top-right corner
    rt->pivot = {1, 0};

    // A wide phone: twice the reference height, so everything is twice as large.
    EXPECT_EQ(rt->ScreenRect({2400, 1200}), (UiRect{2200, 0, 200, 100}));
    // A small window: half size, still in the top-right corner.
    EXPECT_EQ(rt->ScreenRect({1000, 300}), (UiRect{950, 0, 50, 25}));
    canvas->matchWidthOrHeight = 0.5f;  // 2x width, 0.5x height average to 1 in log space
    EXPECT_FLOAT_EQ(canvas->ScaleFor({1600, 300}), 1.0f);
}

TEST(Canvas, ExpandKeepsAReferenceSizedPanelWholeOnEveryScreenShape) {
    auto world = MakeUiWorld();
    GameObject& canvasObject = world->CreateGameObject("Canvas");
    canvasObject.AddComponent<Canvas>();  // the defaults: scale with the screen, 800 x 600
    canvasObject.AddComponent<RectTransform>();
    GameObject& panel = MakeWidget(*world, canvasObject, "Panel", 0, 0, 800, 600);
    auto* rt = panel.GetComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
    for (Vector2 screen : {Vector2{800, 600}, Vector2{1280, 720}, Vector2{1560, 720},
                           Vector2{2340, 1080}, Vector2{1024, 768}, Vector2{720, 1280}}) {
        UiRect r = rt->ScreenRect(screen);
        EXPECT_GE(r.x, -0.01f) << screen.x << " x " << screen.y;
        EXPECT_GE(r.y, -0.01f) << screen.x << " x " << screen.y;
        EXPECT_LE(r.xMax(), screen.x + 0.01f) << screen.x << " x " << screen.y;
        EXPECT_LE(r.yMax(), screen.y + 0.01f) << screen.x << " x " << screen.y;
        // As large as it can be: it spans the screen's width or its height.
        EXPECT_TRUE(std::abs(r.width - screen.x) < 0.01f || std::abs(r.height - screen.y) < 0.01f)
            << screen.x << " x " << screen.y;
    }
}
