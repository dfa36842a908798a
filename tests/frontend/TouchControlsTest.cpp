// TouchControls: the stick, look area and buttons produce the game's axes, keys and touch buttons.
#include <gtest/gtest.h>

#include <cmath>

#include "frontend/TouchControls.h"
#include "platform/engine/PreferenceStore.h"

using namespace vx;

namespace {

// Drives TouchControls directly with pointer calls and reads the outcome from the InputFrame that
// Sample fills in. A test sets the screen size first, since a control's place on screen depends on
// it, then looks a control up by name and presses at its centre. The pointer id links later moves
// and the release to that press. Each Sample gets a new InputFrame, so an axis missing from it
// means that nothing was written.
const TouchControl& Control(const TouchControls& t, const std::string& name) {
    for (const TouchControl& c : t.controls())
        if (c.name == name) return c;
    throw std::runtime_error("no control " + name);
}

}  // namespace

TEST(TouchControls, StickDeflectionGivesMoveAxesWithADeadZone) {
    TouchControls t;
    t.SetScreenSize(1280, 720);
    const TouchControl& stick = Control(t, "MoveStick");
    glm::vec2 centre = t.ScreenCenter(stick);
    float r = t.ScreenRadius(stick);
    // A press at the exact centre has no deflection: the stick counts as pressed but gives no
    // axis.
    ASSERT_TRUE(t.PointerDown(1, centre));
    InputFrame idle;
    t.Sample(idle);
    // Uses count because indexing the map would add the missing axis with a value of 0.
    EXPECT_EQ(idle.axes.count("Vertical"), 0u) << "inside the dead zone";
    EXPECT_TRUE(idle.touchButtons["MoveStick"].pressed);

    // The offset is about 3.04 radii long. Scaled back to length 1 it gives h = 0.5 / 3.04 = 0.16
    // and v = 3 / 3.04 = 0.99. Clamping each axis by itself would keep h at 0.5 and break the
    // length check below.
    t.PointerMove(1, centre + glm::vec2(r * 0.5f, -r * 3));  // up on screen, far outside
    InputFrame f;
    t.Sample(f);
    float h = f.axes["Horizontal"], v = f.axes["Vertical"];
    EXPECT_GT(v, 0.9f) << "up on screen is forward";
    EXPECT_GT(h, 0.1f);
    EXPECT_NEAR(std::hypot(h, v), 1.0f, 1e-4) << "clamped to the stick's rim";
    t.PointerUp(1);
    InputFrame released;
    t.Sample(released);
    EXPECT_FALSE(released.touchButtons["MoveStick"].pressed);
    EXPECT_EQ(released.axes.count("Horizontal"), 0u);
}

TEST(TouchControls, ButtonsHoldTheirKeysAndReportTheTouchPosition) {
    struct Case {
        const char* name;
        KeyCode key;
    } cases[] = {{"Fire", KeyCode::Mouse0},       {"Aim", KeyCode::Mouse1},
                 {"Jump", KeyCode::Space},        {"Crouch", KeyCode::C},
                 {"Prone", KeyCode::LeftControl}, {"Reload", KeyCode::R},
                 {"SwitchWeapon", KeyCode::M},    {"Pause", KeyCode::Tab}};
    for (const Case& c : cases) {
        TouchControls t;
        t.SetScreenSize(2560, 1440);  // twice the reference: the layout scales
        glm::vec2 at = t.ScreenCenter(Control(t, c.name));
        ASSERT_TRUE(t.PointerDown(7, at)) << c.name;
        InputFrame f;
        t.Sample(f);
        EXPECT_TRUE(f.keys.test(static_cast<size_t>(c.key))) << c.name;
        EXPECT_TRUE(f.touchButtons[c.name].pressed) << c.name;
        // Pointer positions count from the top, reported ones from the bottom, hence 1440 - y.
        EXPECT_EQ(f.touchButtons[c.name].position, glm::vec2(at.x, 1440 - at.y)) << c.name;
        EXPECT_FALSE(f.touchButtons["LookArea"].pressed) << "buttons win over the look area";
    }
}

TEST(TouchControls, LookDragTurnsAndEmptySpaceIsNotTaken) {
    TouchControls t;
    t.SetScreenSize(1280, 720);
    EXPECT_FALSE(t.PointerDown(1, {20, 20})) << "top left corner holds no control";
    glm::vec2 look = t.ScreenCenter(Control(t, "LookArea"));
    ASSERT_TRUE(t.PointerDown(2, look));
    // 50 to the right and 20 up; the upward move is negative on screen but positive on the axis.
    t.PointerMove(2, look + glm::vec2(50, -20));
    InputFrame f;
    t.Sample(f);
    EXPECT_FLOAT_EQ(f.axes["Mouse X"], 50 * t.lookSpeed);
    EXPECT_FLOAT_EQ(f.axes["Mouse Y"], 20 * t.lookSpeed);
    InputFrame still;
    // The finger is still down but has not moved since the last sample, so no axis is written.
    t.Sample(still);
    EXPECT_EQ(still.axes.count("Mouse X"), 0u) << "a drag is used once";
}

TEST(TouchControls, AMovedControlKeepsItsStoredPlace) {
    MemoryPreferenceStore prefs;
    // The stored keys are the control's name followed by X and Y.
    prefs.SetFloat("FireX", -100);
    prefs.SetFloat("FireY", 50);
    TouchControls t;
    t.SetScreenSize(1280, 720);
    t.LoadLayout(prefs);
    EXPECT_EQ(Control(t, "Fire").position, glm::vec2(-100, 50));
    // The position is an offset from the screen centre with y pointing up: 640 - 100 = 540 and 360
    // - 50 = 310.
    EXPECT_EQ(t.ScreenCenter(Control(t, "Fire")), glm::vec2(540, 310));
    // Index 4 is Jump and index 2, used below, is Fire, so reordering the default layout means
    // changing these numbers.
    EXPECT_EQ(Control(t, "Jump").position, TouchControls::DefaultLayout()[4].position) << "unmoved";
    prefs.DeleteKey("FireX");
    prefs.DeleteKey("FireY");
    // Loading again without the keys has to restore the default place and not keep the one loaded
    // before.
    t.LoadLayout(prefs);
    EXPECT_EQ(Control(t, "Fire").position, TouchControls::DefaultLayout()[2].position) << "a reset";
}
