// SdlInput: synthetic SDL events reach the input layer as the game's keys and axes.
#include <gtest/gtest.h>

#include "frontend/SdlInput.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "QuietOptions.h"

using namespace vx;

using test::QuietOptions;

namespace {

// Feeds hand-built SDL events into an SdlInput that serves as an input source of a World, then
// reads the keys, axes, mouse state and typed text back from the World's Input. The order matters:
// events are sent first, a world.Step turns everything gathered since the last step into one
// frame, and the expectations read that frame. A second step then shows which values last and
// which are used up. The scancode test works without a World and checks the mapping function
// alone.
SDL_Event Key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    return e;
}

// The position and the relative motion are given separately because they feed different results: x
// and y end up in mousePosition, dx and dy in the mouse axes. SDL counts y downwards, so a
// negative dy is a move up.
SDL_Event Motion(int x, int y, int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x, e.motion.y = y, e.motion.xrel = dx, e.motion.yrel = dy;
    return e;
}

struct Fixture {
    World world{QuietOptions("input")};
    SdlInput input;
    Fixture() {
        // Window and drawable size are equal, so one window unit is one pixel. The height of 720
        // is what mouse positions are flipped against.
        input.SetWindowSize(1280, 720, 1280, 720);
        world.input().AddSource(&input);
    }
    // No UI handler is passed, so nothing can claim an event before it gets to the game's input.
    void Send(const SDL_Event& e) { input.HandleEvent(e, nullptr); }
    Input& in() { return world.input(); }
};

}  // namespace

TEST(SdlInput, MovementKeysDriveHorizontalAndVertical) {
    struct Case {
        std::vector<SDL_Scancode> held;
        float horizontal, vertical;
    } cases[] = {
        {{SDL_SCANCODE_W}, 0, 1},
        {{SDL_SCANCODE_S}, 0, -1},
        {{SDL_SCANCODE_A}, -1, 0},
        {{SDL_SCANCODE_RIGHT}, 1, 0},
        {{SDL_SCANCODE_UP, SDL_SCANCODE_D}, 1, 1},
        {{SDL_SCANCODE_A, SDL_SCANCODE_D}, 0, 0},   // opposite keys cancel
        {{SDL_SCANCODE_W, SDL_SCANCODE_UP}, 0, 1},  // both forward keys: still 1
    };
    for (const Case& c : cases) {
        // A new fixture for each case keeps held keys from leaking into the next one.
        Fixture f;
        for (SDL_Scancode k : c.held) f.Send(Key(k, true));
        f.world.Step(0.016f);
        // Compared exactly: the axis must hit its full value in a single step, without smoothing,
        // and the release below must bring it back to 0 just as fast.
        EXPECT_EQ(f.in().GetAxis("Horizontal"), c.horizontal);
        EXPECT_EQ(f.in().GetAxis("Vertical"), c.vertical);
        for (SDL_Scancode k : c.held) f.Send(Key(k, false));
        f.world.Step(0.016f);
        EXPECT_EQ(f.in().GetAxis("Horizontal"), 0);
        EXPECT_EQ(f.in().GetAxis("Vertical"), 0);
    }
}

TEST(SdlInput, AKeyTappedWithinOneFrameIsStillSeenOnce) {
    Fixture f;
    f.Send(Key(SDL_SCANCODE_SPACE, true));
    // Both events arrive before the step, so by then the key is already up again. The press has to
    // be remembered for one frame and gone in the next.
    f.Send(Key(SDL_SCANCODE_SPACE, false));
    f.world.Step(0.016f);
    EXPECT_TRUE(f.in().GetKeyDown(KeyCode::Space));
    f.world.Step(0.016f);
    EXPECT_FALSE(f.in().GetKey(KeyCode::Space));
}

TEST(SdlInput, EveryNamedKeyHasAScancode) {
    // Each of the game's keys must be reachable from a keyboard.
    std::set<KeyCode> reached;
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s)
        reached.insert(KeyFromScancode(static_cast<SDL_Scancode>(s)));
    // Relies on the order of the enum: it checks the values from A up to, but not including,
    // Mouse0, as mouse buttons have no scancode.
    for (int k = static_cast<int>(KeyCode::A); k < static_cast<int>(KeyCode::Mouse0); ++k)
        EXPECT_TRUE(reached.contains(static_cast<KeyCode>(k))) << KeyName(static_cast<KeyCode>(k));
}

TEST(SdlInput, MouseMotionTurnsOnlyWhileTheCursorIsLocked) {
    Fixture f;
    f.Send(Motion(100, 100, 20, -10));
    f.world.Step(0.016f);
    EXPECT_EQ(f.in().GetAxis("Mouse X"), 0);
    // The y is flipped against the window height: 720 - 100 = 620.
    EXPECT_EQ(f.in().mousePosition(), glm::vec2(100, 620))
        << "positions count from the bottom left";
    f.input.SetCursorLocked(true);
    f.Send(Motion(120, 90, 20, -10));
    // Two motions within one frame add up: 20 + 10 = 30 across, and -10 + 0 = -10 down the screen,
    // which is read as 10 up.
    f.Send(Motion(130, 90, 10, 0));
    f.world.Step(0.016f);
    EXPECT_FLOAT_EQ(f.in().GetAxis("Mouse X"), 30 * f.input.mouseSensitivity);
    EXPECT_FLOAT_EQ(f.in().GetAxis("Mouse Y"), 10 * f.input.mouseSensitivity)
        << "moving up looks up";
    f.world.Step(0.016f);
    EXPECT_EQ(f.in().GetAxis("Mouse X"), 0) << "motion is used once";
}

TEST(SdlInput, ButtonsWheelAndTypingReachTheGame) {
    Fixture f;
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    // SDL numbers the right button 3 and the middle one 2, while the game knows the right button
    // as 1, so the number has to be mapped and not just shifted.
    down.button.button = SDL_BUTTON_RIGHT;
    f.Send(down);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // Only the precise value is set and the whole-step y stays 0, so the axis has to come from
    // preciseY.
    wheel.wheel.preciseY = -1;
    f.Send(wheel);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "hi");
    f.Send(text);
    // SDL sends no text event for Backspace. The key press itself has to add the \b, after the
    // text that came before it.
    f.Send(Key(SDL_SCANCODE_BACKSPACE, true));
    f.world.Step(0.016f);
    EXPECT_TRUE(f.in().GetMouseButtonDown(1));
    EXPECT_EQ(f.in().GetAxis("Mouse ScrollWheel"), -1);
    EXPECT_EQ(f.in().inputString(), "hi\b");
    f.world.Step(0.016f);
    EXPECT_EQ(f.in().GetAxis("Mouse ScrollWheel"), 0);
    EXPECT_TRUE(f.in().GetMouseButton(1)) << "held until released";
}

TEST(SdlInput, OnScreenControlsTakeTheMouseUnlessItIsLocked) {
    Fixture f;
    f.input.touchControlsShown = true;
    const TouchControls& t = f.input.touch();
    glm::vec2 jump{};
    for (const TouchControl& c : t.controls())
        if (c.name == "Jump") jump = t.ScreenCenter(c);
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = static_cast<int>(jump.x);
    down.button.y = static_cast<int>(jump.y);
    // The release copies the button and position of the press, so it ends that same press on the
    // control.
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    f.Send(down);
    f.world.Step(0.016f);
    EXPECT_TRUE(f.in().GetKeyDown(KeyCode::Space)) << "the jump button";
    EXPECT_TRUE(f.in().GetTouchButton("Jump"));
    EXPECT_FALSE(f.in().GetMouseButton(0)) << "not a fire click";
    // The jump button is let go before the cursor is locked. The second press is at the same
    // point, so the lock alone decides who gets it.
    f.Send(up);
    f.input.SetCursorLocked(true);
    f.Send(down);
    f.world.Step(0.016f);
    EXPECT_TRUE(f.in().GetMouseButton(0)) << "a locked mouse fires wherever it is";
    EXPECT_FALSE(f.in().GetTouchButton("Jump"));
}
