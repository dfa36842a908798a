// The shipped menu's panels on the screens the game meets: a 720p window, the --phone window and
// a wide phone. Every widget of an open panel lies on the screen.
#include <gtest/gtest.h>

#include <string>

#include "game/GameSetup.h"
#include "platform/engine/SceneManager.h"
#include "platform/ui/RectTransform.h"

using namespace vx;
using vx::game::ClientOptions;
using vx::game::CreateGameWorld;

namespace {

struct Size {
    int w, h;
};
constexpr Size kScreens[] = {{1280, 720}, {1560, 720}, {2340, 1080}, {1024, 768}};

// The first widget under `panel` that leaves the screen, or "" when all fit.
std::string Outside(GameObject& panel, Size s) {
    const float slack = 0.5f;  // rounding of the scaled layout
    for (auto* rt : panel.GetComponentsInChildren<RectTransform>()) {
        UiRect r = rt->ScreenRect({float(s.w), float(s.h)});
        if (r.x < -slack || r.y < -slack || r.xMax() > s.w + slack || r.yMax() > s.h + slack)
            return rt->gameObject().name() + " at (" + std::to_string(r.x) + ", " +
                   std::to_string(r.y) + ", " + std::to_string(r.width) + " x " +
                   std::to_string(r.height) + ")";
    }
    return {};
}

}  // namespace

TEST(MenuLayout, EveryPanelOfTheMenuFitsEachScreenShape) {
    ClientOptions options;
    options.name = "layout";
    options.logToConsole = false;
    options.network.offlineMode = true;
    auto world = CreateGameWorld(options);
    ASSERT_TRUE(world->sceneManager().LoadSceneNow("Menu"));
    GameObject* canvas = world->Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    for (const char* path : {"LevelSelect", "SettingsPanel", "PausePanel"}) {
        Transform* t = canvas->transform().Find(path);  // hidden panels count
        ASSERT_NE(t, nullptr) << path;
        GameObject* panel = &t->gameObject();
        panel->SetActive(true);
        for (Size s : kScreens)
            EXPECT_EQ(Outside(*panel, s), "") << path << " on " << s.w << " x " << s.h;
        panel->SetActive(false);
    }
}
