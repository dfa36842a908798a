// The Menu scene: its widgets, panels and menu components work together as content wires them.
#include <gtest/gtest.h>

#include "game/hud/RegisterHudComponents.h"
#include "game/lobby/CountDown.h"
#include "game/lobby/RegisterLobbyComponents.h"
#include "game/lobby/TimeShow.h"
#include "game/common/m_PrefsHandler.h"
#include "game/profile/RegisterProfileComponents.h"
#include "game/util/LevelManagerLock.h"
#include "game/util/RegisterUtilUiComponents.h"
#include "platform/engine/World.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiPointer.h"
#include "platform/ui/UiSystem.h"

using namespace vx;
using namespace vx::game;

namespace {

// Loads the Menu scene into a World with in-memory preferences and works it by taps on named
// widgets, as a player would. SetUp registers the component types before it loads the scene that
// uses them, then steps one frame so that the tests start from a running menu. TapOn goes through
// Object, so a tap needs an object that is active at that moment: a panel has to be opened before
// its children can be tapped. Each tap is followed by one step, after which the tests read
// preferences, render state and widgets.
struct MenuScene : ::testing::Test {
    std::unique_ptr<World> world;

    void SetUp() override {
        auto prefs = std::make_unique<MemoryPreferenceStore>();
        // Level 37 is the highest one unlocked in the last test: L37 is interactable, L38 is not.
        // The value has to be set before the store is moved into opts.
        prefs->SetInt("LevelPassed", 37);
        WorldOptions opts;
        opts.logToConsole = false;
        opts.prefs = std::move(prefs);
        world = std::make_unique<World>(std::move(opts));
        world->screen().width = 1600;  // twice the layout's reference size
        world->screen().height = 1200;
        RegisterUiComponents(world->registry());
        RegisterProfileComponents(world->registry());
        RegisterHudComponents(world->registry());
        RegisterLobbyComponents(world->registry());
        RegisterUtilUiComponents(world->registry());
        InstallUi(*world);
        ASSERT_TRUE(world->sceneManager().LoadSceneNow("Menu"));
        world->Step(0.02f);
    }

    GameObject& Object(const char* path) {
        GameObject* go = world->Find(path);
        // Throwing names the path and fails the one test, where a null would crash the whole run.
        if (!go) throw std::runtime_error(std::string("no active object ") + path);
        return *go;
    }
    void TapOn(const char* path) {
        auto* rt = Object(path).GetComponent<RectTransform>();
        // Must equal the screen size given in SetUp, or the centre worked out here is not where
        // the widget lies.
        Vector2 screen{1600, 1200};
        UiPointer(*world).Tap(rt->ScreenRect(screen).center());
        world->Step(0.02f);
    }
};

}  // namespace

TEST_F(MenuScene, SettingsOpenFromTheMenuAndStoreTheFogSwitch) {
    // Nothing has been tapped yet: the switch's default is already stored after the first frame.
    EXPECT_EQ(world->prefs().GetString(m_PrefsHandler::Key("shadows")), "on");
    EXPECT_EQ(world->Find("Canvas/SettingsPanel"), nullptr);  // hidden until asked for
    TapOn("Canvas/SettingsButton");
    TapOn("Canvas/SettingsPanel/Fog");
    EXPECT_TRUE(world->render().fog);
    EXPECT_EQ(world->prefs().GetString(m_PrefsHandler::Key("fog")), "on");
    TapOn("Canvas/SettingsPanel/Close");
    EXPECT_EQ(world->Find("Canvas/SettingsPanel"), nullptr);
}

TEST_F(MenuScene, ThePausePanelStartsWhenOpenedAndItsOptionsStoreUnprefixedKeys) {
    EXPECT_FALSE(world->prefs().HasKey("ShadowsS"));
    TapOn("Canvas/OptionsButton");
    // Opening the panel is enough to store the default, since the key was absent one line earlier.
    // The words are compared exactly as spelt here and below.
    EXPECT_EQ(world->prefs().GetString("ShadowsS"), "Frye");
    TapOn("Canvas/PausePanel/OptionsButton");
    TapOn("Canvas/PausePanel/Options/Shadows");
    EXPECT_EQ(world->prefs().GetString("ShadowsS"), "Trye");
    EXPECT_EQ(world->quality().shadows, ShadowQuality::All);
}

TEST_F(MenuScene, LevelSelectReminderCountdownAndPauseButtonAreInPlace) {
    TapOn("Canvas/LevelsButton");
    auto* lock = Object("Canvas/LevelSelect").GetComponent<LevelManagerLock>();
    EXPECT_TRUE(lock->L37->interactable);
    EXPECT_FALSE(lock->L38->interactable);

    auto* reminder = world->Instance<TimeShow>().Get();
    ASSERT_NE(reminder, nullptr);
    EXPECT_EQ(reminder->gameObject().scene(), &world->PersistentScene());

    auto* text = Object("Canvas/Loading").GetComponent<Text>();
    // rfind from position 0 is a prefix test, so whatever follows the fixed words is left open.
    EXPECT_EQ(text->text.rfind("Please wait few seconds :) Assets is loading ... ", 0), 0u);

    auto& list = world->GetSubsystem<UiSystem>()->DrawList();
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0].text, "Pause");
}
