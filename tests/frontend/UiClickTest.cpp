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
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiSystem.h"

using namespace vx;

namespace {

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
    o.contentDir = VX_FRONTEND_FIXTURES;
    o.logToConsole = false;
    return o;
}

struct MenuFixture : ::testing::Test {
    World world{Options()};
    SdlInput input;
    UiBridge bridge{world};
    int clicks = 0;
    UiRect playRect;

    void SetUp() override {
        RegisterRenderComponents(world.registry());
        RegisterUiComponents(world.registry());
        InstallUi(world);
        world.screen().width = 1280;
        world.screen().height = 720;
        ASSERT_TRUE(world.sceneManager().LoadSceneNow("FrontendMenu"));
        input.SetWindowSize(640, 360, 1280, 720);  // a HiDPI window: two pixels per window unit
        world.input().AddSource(&input);
        GameObject* play = world.Find("Canvas/PlayButton");
        ASSERT_NE(play, nullptr);
        play->GetComponent<vx::Button>()->onClick.AddListener([this] { ++clicks; });
        playRect = play->GetComponent<RectTransform>()->ScreenRect({1280, 720});
        world.Step(0.016f);
    }
    // Window units for a point in drawable pixels.
    static glm::vec2 Window(glm::vec2 pixels) { return pixels / 2.0f; }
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
    world.Step(0.016f);
    UiRect r = rt.ScreenRect({1280, 720});
    Click({r.center().x, r.center().y});
    ASSERT_TRUE(field.isFocused());
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "Ann");
    input.HandleEvent(text, &bridge);
    SDL_Event back{};
    back.type = SDL_KEYDOWN;
    back.key.keysym.scancode = SDL_SCANCODE_BACKSPACE;
    input.HandleEvent(back, &bridge);
    world.Step(0.016f);
    EXPECT_EQ(field.text(), "An");
    EXPECT_EQ(world.input().inputString(), "") << "the game saw none of it";
}
