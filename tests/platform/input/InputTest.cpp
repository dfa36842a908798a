// The touch-input layer: held, pressed and released edges, axes and touch buttons.
#include <gtest/gtest.h>

#include "platform/input/Input.h"

using namespace vx;

// Scripts keys, axes and touch buttons on a source and checks what Input reports after each
// BeginFrame. Held keys, buttons and axes are lasting state, while pressed and released edges and
// scroll belong to a single frame. The order is the same throughout: change the source, call
// BeginFrame, then query.
TEST(Input, PressedAndReleasedHoldForExactlyOneFrame) {
    Input in;
    ScriptedInput src;
    in.AddSource(&src);
    src.Press(KeyCode::Space);
    in.BeginFrame();
    EXPECT_TRUE(in.GetKey(KeyCode::Space));
    EXPECT_TRUE(in.GetKeyDown(KeyCode::Space));
    in.BeginFrame();
    EXPECT_TRUE(in.GetKey(KeyCode::Space));
    EXPECT_FALSE(in.GetKeyDown(KeyCode::Space));
    src.Release(KeyCode::Space);
    in.BeginFrame();
    EXPECT_FALSE(in.GetKey(KeyCode::Space));
    EXPECT_TRUE(in.GetKeyUp(KeyCode::Space));
    src.Tap(KeyCode::Mouse0);
    in.BeginFrame();
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    // No release was scripted; the tap lets go by itself in the second frame.
    in.BeginFrame();
    EXPECT_FALSE(in.GetMouseButton(0)) << "a tap lasts one frame";
}

TEST(Input, AxesScrollAndTouchButtons) {
    Input in;
    ScriptedInput src;
    in.AddSource(&src);
    src.SetAxis("Horizontal", -0.5f);
    src.Scroll({0, 2});
    src.SetTouchButton("Fire", true, {100, 200});
    in.BeginFrame();
    EXPECT_FLOAT_EQ(in.GetAxis("Horizontal"), -0.5f);
    // An axis that no source has set reads as zero.
    EXPECT_FLOAT_EQ(in.GetAxis("Vertical"), 0.0f);
    EXPECT_FLOAT_EQ(in.GetAxis("Mouse ScrollWheel"), 2.0f);
    EXPECT_TRUE(in.GetTouchButtonDown("Fire"));
    EXPECT_EQ(in.TouchButtonPosition("Fire"), glm::vec2(100, 200));
    // Nothing changes on the source before this frame, so it separates what lasts from what is
    // cleared.
    in.BeginFrame();
    EXPECT_FLOAT_EQ(in.GetAxis("Mouse ScrollWheel"), 0.0f) << "scroll is per frame";
    EXPECT_TRUE(in.GetTouchButton("Fire"));
    EXPECT_FALSE(in.GetTouchButtonDown("Fire"));
    EXPECT_EQ(KeyFromName("LeftControl"), KeyCode::LeftControl);
    EXPECT_EQ(KeyName(KeyCode::Alpha1), "Alpha1");
}
