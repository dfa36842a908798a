// The shipped level select: its grid of eighty buttons from one template, the stored progress
// unlocking them, and a click through the pointer loading the level's scene.
#include <gtest/gtest.h>

#include "game/util/LevelButton.h"
#include "game/util/LevelManagerLock.h"
#include "game/util/RegisterUtilUiComponents.h"
#include "platform/engine/World.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiPointer.h"

using namespace vx;
using namespace vx::game;

namespace {

// Loads the level select from its content template into a world with physics, rendering and UI,
// then checks its layout, its locking and its clicks. Start comes first in each test, because it
// creates the world that Lock and Click work on. Click turns a level number into a pointer tap at
// the centre of that button's rectangle, so a test passes through layout, hit testing and scene
// loading together. Button positions are worked out against this size, which Start also gives to
// the world's screen.
const Vector2 kScreen{800, 600};  // the layout's own size: layout units are pixels

// Places the given object under a canvas, which yields the path Canvas/LevelSelect that Lock and
// Click search for.
Json ScreenWith(Json levelSelect) {
    Json canvas = {{"name", "Canvas"},
                   {"components", {{{"type", "Canvas"}}, {{"type", "RectTransform"}}}},
                   {"children", {std::move(levelSelect)}}};
    return {{"name", "Levels"}, {"objects", {canvas}}};
}

struct LevelSelect : ::testing::Test {
    std::unique_ptr<World> world;

    void Start(int levelPassed) {
        auto prefs = std::make_unique<MemoryPreferenceStore>();
        // A negative argument leaves the key out altogether, which is a different case from
        // storing a number.
        if (levelPassed >= 0) prefs->SetInt("LevelPassed", levelPassed);
        WorldOptions opts;
        opts.logToConsole = false;
        opts.prefs = std::move(prefs);
        world = std::make_unique<World>(std::move(opts));
        world->screen().width = static_cast<int>(kScreen.x);
        world->screen().height = static_cast<int>(kScreen.y);
        // Component types have to be registered before a scene that names them is loaded.
        RegisterUiComponents(world->registry());
        RegisterUtilUiComponents(world->registry());
        // What a level's scene (the arena) is made of.
        InstallPhysics(*world);
        RegisterPhysicsComponents(world->registry());
        RegisterRenderComponents(world->registry());
        InstallUi(*world);
        Json screen = ScreenWith(
            {{"name", "LevelSelect"}, {"template", "Menu/LevelSelect"}, {"active", true}});
        ASSERT_TRUE(world->sceneManager().LoadSceneFromJson("Levels", screen, "Levels.json"));
        world->Step(0.02f);
    }
    // Looks the component up afresh on each call, and works only while the menu exists: after a
    // click has loaded another scene the lookup finds nothing to dereference.
    LevelManagerLock& Lock() {
        return *world->Find("Canvas/LevelSelect")->GetComponent<LevelManagerLock>();
    }
    void Click(int level) {
        auto* rt = world->Find("Canvas/LevelSelect/Grid/L" + std::to_string(level))
                       ->GetComponent<RectTransform>();
        UiPointer(*world).Tap(rt->ScreenRect(kScreen).center());
        // The frame after the tap gives a requested scene load the chance to happen before the
        // test looks.
        world->Step(0.02f);
    }
};

}  // namespace

TEST_F(LevelSelect, EightyButtonsFromOneTemplateInTheirGrid) {
    Start(-1);
    for (int level = 1; level <= LevelManagerLock::kLevels; ++level) {
        Button* b = Lock().Level(level)->Get();
        ASSERT_NE(b, nullptr) << level;
        EXPECT_EQ(b->gameObject().name(), "L" + std::to_string(level));
        // The object name, the button's own level and the visible label must agree, or a click
        // would open a different level from the one shown.
        EXPECT_EQ(b->GetComponent<LevelButton>()->level(), level);
        auto* label = b->transform().Find("Text")->gameObject().GetComponent<Text>();
        EXPECT_EQ(label->text, std::to_string(level));
    }
    // Ten to a row, 76 by 56 apart, from (20, 70): as the hand-placed screen had them.
    UiRect first = Lock().L1->GetComponent<RectTransform>()->ScreenRect(kScreen);
    // Button 80 is in the eighth row and tenth column: x = 20 + 9 * 76 = 704 and y = 70 + 7 * 56 =
    // 462. A width of 68 in a step of 76 leaves a gap of 8.
    UiRect last = Lock().L80->GetComponent<RectTransform>()->ScreenRect(kScreen);
    UiRect eleventh = Lock().L11->GetComponent<RectTransform>()->ScreenRect(kScreen);
    EXPECT_FLOAT_EQ(first.x, 20);
    EXPECT_FLOAT_EQ(first.y, 70);
    EXPECT_FLOAT_EQ(eleventh.x, 20);
    EXPECT_FLOAT_EQ(eleventh.y, 126);
    EXPECT_FLOAT_EQ(last.x, 704);
    EXPECT_FLOAT_EQ(last.y, 462);
    EXPECT_FLOAT_EQ(last.width, 68);
}

TEST_F(LevelSelect, AClickLoadsAnUnlockedLevelAndALockedOneDoesNothing) {
    struct Case {
        int levelPassed;  // -1: nothing stored
        // A locked value of 0 means there is no locked button to try, as when all eighty levels
        // are open.
        int open, locked;
    };
    for (Case c :
         {Case{-1, 1, 2}, Case{1, 1, 2}, Case{37, 37, 38}, Case{80, 80, 0}, Case{81, 1, 2}}) {
        SCOPED_TRACE(c.levelPassed);
        Start(c.levelPassed);
        // The scene name is copied out before the click, because the load that follows removes the
        // button that holds it.
        std::string scene = Lock().Level(c.open)->Get()->GetComponent<LevelButton>()->scene;
        if (c.locked) {
            EXPECT_FALSE(Lock().Level(c.locked)->Get()->interactable);
            // The locked button has to be tried first, since a click on the open one replaces the
            // menu.
            Click(c.locked);
            EXPECT_EQ(world->sceneManager().activeSceneName(), "Levels");
        }
        EXPECT_TRUE(Lock().Level(c.open)->Get()->interactable);
        Click(c.open);
        EXPECT_EQ(world->sceneManager().activeSceneName(), scene);
        EXPECT_EQ(world->Find("Canvas/LevelSelect"), nullptr) << "the menu is gone";
    }
}

TEST_F(LevelSelect, ALevelOutsideTheScreenIsRefusedAtLoad) {
    Start(-1);
    // The override changes one button out of the template, so the message has to point at that
    // instance by its full path, component and field.
    Json bad = {{"name", "LevelSelect"},
                {"template", "Menu/LevelSelect"},
                {"active", true},
                {"overrides", {{"Grid/L3", {{"LevelButton", {{"level", 81}}}}}}}};
    EXPECT_FALSE(world->sceneManager().LoadSceneFromJson("Bad", ScreenWith(bad), "Bad.json"));
    EXPECT_TRUE(world->log().Contains(
        R"(Bad.json: object "Canvas/LevelSelect/Grid/L3", component LevelButton, field "level")"));
    EXPECT_TRUE(world->log().Contains("level 81 is outside 1 ... 80"));
}
