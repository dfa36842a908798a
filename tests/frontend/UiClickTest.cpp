// A click in the window reaches a UI button through the frontend's input path; other clicks
// and typing reach the game or the focused field.
#include <gtest/gtest.h>

#include "frontend/SdlInput.h"
#include "frontend/UiBridge.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Gui.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiSystem.h"

using namespace vx;

namespace {

// Sends clicks, drags and typing through SdlInput with a UiBridge attached, against a World that
// has loaded a menu scene. Widget rectangles are in drawable pixels, while SDL events carry window
// units, so points pass through Window on their way into an event. What the UI takes must not show
// up in world.input(), and what it leaves must. Many tests therefore check both the widget and the
// game's input after a step.
SDL_Event MouseButton(bool down, glm::vec2 at) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(at.x);
    e.button.y = static_cast<int>(at.y);
    return e;
}

WorldOptions Options() {
    WorldOptions o;
    o.name = "menu";
    // LoadSceneNow finds the FrontendMenu scene in this folder.
    o.contentDir = VX_FRONTEND_FIXTURES;
    o.logToConsole = false;
    return o;
}

struct MenuFixture : ::testing::Test {
    World world{Options()};
    SdlInput input;
    // Must be declared after world, because members are built in the order of declaration and the
    // bridge takes the world.
    UiBridge bridge{world};
    int clicks = 0;
    UiRect playRect;

    void SetUp() override {
        // The component types have to be registered before the scene is loaded, since a scene
        // names its components by type.
        RegisterRenderComponents(world.registry());
        RegisterUiComponents(world.registry());
        InstallUi(world);
        // This size has to match the drawable size given to SetWindowSize and the one passed to
        // ScreenRect in the tests; otherwise the clicks miss their widgets.
        world.screen().width = 1280;
        world.screen().height = 720;
        ASSERT_TRUE(world.sceneManager().LoadSceneNow("FrontendMenu"));
        input.SetWindowSize(640, 360, 1280, 720);  // a HiDPI window: two pixels per window unit
        world.input().AddSource(&input);
        GameObject* play = world.Find("Canvas/PlayButton");
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can rely on the
        // button and its rectangle.
        ASSERT_NE(play, nullptr);
        play->GetComponent<vx::Button>()->onClick.AddListener([this] { ++clicks; });
        playRect = play->GetComponent<RectTransform>()->ScreenRect({1280, 720});
        world.Step(0.016f);
    }
    // Window units for a point in drawable pixels.
    static glm::vec2 Window(glm::vec2 pixels) { return pixels / 2.0f; }
    // Takes drawable pixels. Press and release both arrive before the one step, so a whole click
    // happens within a single frame.
    void Click(glm::vec2 pixels) {
        input.HandleEvent(MouseButton(true, Window(pixels)), &bridge);
        input.HandleEvent(MouseButton(false, Window(pixels)), &bridge);
        world.Step(0.016f);
    }
};

}  // namespace

TEST_F(MenuFixture, AClickOnTheButtonCallsItsListenerAndNotTheGame) {
    Click({playRect.center().x, playRect.center().y});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(world.input().GetMouseButton(0)) << "the UI took the press";
}

TEST_F(MenuFixture, AClickBesideTheButtonIsTheGamesMouseButton) {
    // 20 pixels outside the button's corner, which is 10 window units. Only the press is sent, so
    // the button is still down after the step.
    input.HandleEvent(MouseButton(true, Window({playRect.x - 20, playRect.y - 20})), &bridge);
    world.Step(0.016f);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(world.input().GetMouseButtonDown(0));
}

TEST_F(MenuFixture, TypingGoesToTheFocusedFieldNotTheGame) {
    GameObject& go = world.CreateGameObject("Name", &world.Find("Canvas")->transform());
    auto& rt = go.AddComponent<RectTransform>();
    rt.sizeDelta = {200, 40};
    rt.anchoredPosition = {0, 150};
    auto& field = go.AddComponent<InputField>();
    // Gives the new field a frame in the scene before its rectangle is read and clicked.
    world.Step(0.016f);
    UiRect r = rt.ScreenRect({1280, 720});
    // The click gives the field the focus; the text sent below goes to whatever is focused.
    Click({r.center().x, r.center().y});
    ASSERT_TRUE(field.isFocused());
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "Ann");
    input.HandleEvent(text, &bridge);
    // W comes as a bare key press without a text event, so it must add no letter and must not move
    // the player. Backspace then takes one letter off: "Ann" becomes "An".
    for (SDL_Scancode code : {SDL_SCANCODE_W, SDL_SCANCODE_BACKSPACE}) {
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.scancode = code;
        input.HandleEvent(key, &bridge);
    }
    world.Step(0.016f);
    EXPECT_EQ(field.text(), "An");
    EXPECT_EQ(world.input().inputString(), "") << "the game saw none of it";
    EXPECT_FALSE(world.input().GetKey(KeyCode::W)) << "typing does not walk the player";
    EXPECT_EQ(world.input().GetAxis("Vertical"), 0);
}

TEST_F(MenuFixture, AnOpenDropdownTakesAClickOnAnEntryAndClosesOnAClickElsewhere) {
    auto* region = world.Find("Canvas/Region")->GetComponent<Dropdown>();
    std::vector<int> chosen;
    region->onValueChanged.AddListener([&](int v) { chosen.push_back(v); });
    UiRect r = region->rectTransform()->ScreenRect({1280, 720});
    Click({r.center().x, r.center().y});
    ASSERT_TRUE(region->expanded());
    Click({r.center().x, r.center().y + r.height * 2});  // the second entry hangs two rows down
    EXPECT_EQ(region->value(), 1);
    // Exactly one call: opening the list must not report a change, only choosing an entry.
    EXPECT_EQ(chosen, std::vector<int>{1});
    EXPECT_FALSE(region->expanded());
    EXPECT_FALSE(world.input().GetMouseButton(0));

    Click({r.center().x, r.center().y});
    ASSERT_TRUE(region->expanded());
    // A point near the bottom left corner, away from the list. The value stays at the 1 chosen
    // before.
    Click({20, 700});
    EXPECT_FALSE(region->expanded()) << "a press elsewhere closes the list";
    EXPECT_EQ(region->value(), 1);
}

TEST_F(MenuFixture, AClickOnAToggleFlipsIt) {
    auto* toggle = world.Find("Canvas/Autofire")->GetComponent<Toggle>();
    // The scene starts the toggle switched on, so one click has to turn it off.
    ASSERT_TRUE(toggle->isOn());
    UiRect r = toggle->rectTransform()->ScreenRect({1280, 720});
    Click({r.x + 5, r.center().y});
    EXPECT_FALSE(toggle->isOn());
}

TEST_F(MenuFixture, DraggingASliderFollowsThePointer) {
    auto* slider = world.Find("Canvas/Sensitivity")->GetComponent<Slider>();
    UiRect r = slider->rectTransform()->ScreenRect({1280, 720});
    // The press at 50 %, the move to 90 % and the release all come before the step, so the slider
    // has to follow the events and not wait for a frame.
    input.HandleEvent(MouseButton(true, Window({r.x + r.width * 0.5f, r.center().y})), &bridge);
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = static_cast<int>(Window({r.x + r.width * 0.9f, 0}).x);
    move.motion.y = static_cast<int>(Window({0, r.center().y}).y);
    input.HandleEvent(move, &bridge);
    input.HandleEvent(MouseButton(false, Window({r.x + r.width * 0.9f, r.center().y})), &bridge);
    world.Step(0.016f);
    // The tolerance is 2 % of the range. It covers the pixels lost when window units are cut to
    // whole numbers.
    EXPECT_NEAR(slider->value(), 9, 0.2) << "0..10, dragged to 90 %";
    EXPECT_FALSE(world.input().GetMouseButton(0));
}

namespace {

// Counts hits on a button that is not a component but is drawn anew by each OnGUI pass, whose
// return value reports the click.
struct PauseButton : Component {
    int clicks = 0;
    void OnGUI() override {
        Gui gui(GetWorld());
        if (gui.Button({1, 26, 75, 25}, "Pause")) ++clicks;
    }
};

}  // namespace

TEST_F(MenuFixture, AClickOnAGuiPassButtonReachesItOnTheNextPass) {
    auto& pause = world.CreateGameObject("Hud").AddComponent<PauseButton>();
    world.Step(0.016f);  // the button is drawn once before it can be hit
    // The button covers x from 1 to 76 and y from 26 to 51, so this point is inside, while x = 300
    // below is at the same height but well to the right.
    Click({30, 40});
    EXPECT_EQ(pause.clicks, 1);
    EXPECT_FALSE(world.input().GetMouseButton(0)) << "the press belonged to the button";
    Click({300, 40});
    EXPECT_EQ(pause.clicks, 1) << "a click beside it does nothing";
}
