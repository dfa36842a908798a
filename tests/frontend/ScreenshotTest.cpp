// Pictures under a virtual X server: the arena and the menu as vortanex draws them (the menu's
// widgets where their rect transforms put them), and the renderer's fog and light in process.
#include <gtest/gtest.h>

#include <csignal>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "VirtualDisplay.h"
#include "frontend/FrontendApp.h"
#include "frontend/GameWindow.h"
#include "frontend/SceneRenderer.h"
#include "game/GameSetup.h"
#include "game/hud/r_GameUIController.h"
#include "game/match/MatchLauncher.h"
#include "game/weapons/WeaponManager.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/media/Light.h"
#include "platform/net/Network.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/RectTransform.h"

namespace fs = std::filesystem;

// This suite runs the GL driver, X and D-Bus in process; their libraries keep allocations past
// exit that are not ours. Sanitizer builds still check memory errors here, and leaks in
// frontend_tests, which opens no window.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

using vx::test::Png;
using vx::test::Read;
using vx::test::VirtualDisplay;

const auto* const kDisplay = ::testing::AddGlobalTestEnvironment(new VirtualDisplay);

// No sound card needed. In sanitizer builds the child still checks memory errors, but not leaks:
// the GL driver, X and D-Bus libraries keep allocations past exit that are not ours (the
// in-process tests check our own code for leaks).
constexpr const char* kChildEnv = "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0";

// Runs vortanex on the virtual display; returns its exit status.
int Shoot(const std::string& content, const std::string& scene, const fs::path& out, int w, int h) {
    std::string cmd = "DISPLAY=" + VirtualDisplay::display + " LIBGL_ALWAYS_SOFTWARE=1 " +
                      kChildEnv + " '" + std::string(VX_VORTANEX_BINARY) + "' --content '" +
                      content + "' --scene " + scene + " --profile '" + out.parent_path().string() +
                      "' --screenshot '" + out.string() + "' --frames 3 --width " +
                      std::to_string(w) + " --height " + std::to_string(h) + " > '" + out.string() +
                      ".log' 2>&1";
    return std::system(cmd.c_str());
}

std::string LogOf(const fs::path& png) {
    std::ifstream f(png.string() + ".log");
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

class Screenshot : public ::testing::Test {
protected:
    void SetUp() override {
        if (!VirtualDisplay::problem.empty()) GTEST_SKIP() << VirtualDisplay::problem;
        dir_ = fs::temp_directory_path() / ("vx-shots-" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

}  // namespace

TEST_F(Screenshot, TheArenaShowsSkyGroundAndBodies) {
    fs::path out = dir_ / "arena.png";
    ASSERT_EQ(Shoot(VX_FRONTEND_FIXTURES, "FrontendArena", out, 640, 360), 0) << LogOf(out);
    Png p = Read(out);
    ASSERT_EQ(p.width, 640);
    ASSERT_EQ(p.height, 360);
    const unsigned char* sky = p.At(320, 5);
    EXPECT_GT(sky[2], sky[0]) << "blue sky at the top";
    const unsigned char* ground = p.At(20, 350);
    EXPECT_GT(ground[1], ground[0]) << "green floor at the bottom left";
    // Bodies in many colours stand on the floor: count distinct hues along a middle row.
    std::set<int> colours;
    for (int x = 0; x < p.width; ++x) {
        const unsigned char* c = p.At(x, 220);
        colours.insert((c[0] / 32) * 64 + (c[1] / 32) * 8 + c[2] / 32);
    }
    EXPECT_GE(colours.size(), 5u);
}

TEST_F(Screenshot, TheMenuDrawsItsWidgetsAtTheirRectangles) {
    fs::path out = dir_ / "menu.png";
    ASSERT_EQ(Shoot(VX_FRONTEND_FIXTURES, "FrontendMenu", out, 1280, 720), 0) << LogOf(out);
    Png p = Read(out);
    ASSERT_EQ(p.width, 1280);
    // The 800 x 600 layout scales by 1.2 here (the smaller of the width's 1.6 and the height's
    // 1.2, so all of it stays on screen): the 260 x 70 button spans x 484..796, y 318..402.
    const unsigned char* button = p.At(640 - 150, 360);
    const unsigned char* background = p.At(640 - 300, 360);
    EXPECT_GT(button[0], 180) << "orange button left of its label";
    EXPECT_GT(p.Difference(640 - 150, 360, 640 - 300, 360), 150)
        << "button differs from background";
    EXPECT_LT(background[0], 60);
    // The label's white text lies inside the button, the title's near the top.
    bool labelFound = false, titleFound = false;
    for (int x = 560; x < 720; ++x) {
        for (int y = 340; y < 380; ++y) labelFound |= p.At(x, y)[2] > 200 && p.At(x, y)[1] > 200;
        for (int y = 60; y < 150; ++y) titleFound |= p.At(x, y)[2] > 200 && p.At(x, y)[1] > 200;
    }
    EXPECT_TRUE(labelFound);
    EXPECT_TRUE(titleFound);
    // The missing logo picture shows the placeholder's magenta in the top-left corner.
    bool magenta = false;
    for (int x = 20; x < 120; ++x)
        magenta |= p.At(x, 60)[0] > 200 && p.At(x, 60)[1] < 40 && p.At(x, 60)[2] > 160;
    EXPECT_TRUE(magenta);
}

TEST_F(Screenshot, TheGameContentScenesRender) {
    const char* content = VX_CONTENT_DIR;
    for (const char* scene : {"Arena", "Menu"}) {
        fs::path out = dir_ / (std::string(scene) + ".png");
        int status = Shoot(content, scene, out, 640, 360);
        std::ifstream logFile(out.string() + ".log");
        std::string log((std::istreambuf_iterator<char>(logFile)),
                        std::istreambuf_iterator<char>());
        EXPECT_EQ(status, 0) << scene << ":\n" << log;
        Png p = Read(out);
        ASSERT_EQ(p.width, 640) << scene;
        std::set<int> colours;
        for (size_t i = 0; i < p.rgba.size(); i += 4 * 97)
            colours.insert(p.rgba[i] << 16 | p.rgba[i + 1] << 8 | p.rgba[i + 2]);
        EXPECT_GT(colours.size(), 3u) << scene << " is not blank";
    }
}

// The shipped menu with its level panel open, drawn in this process at a 720p window and at a
// wide phone's shape: the title and the Back button are on the picture where the layout says.
// With VX_SHOTS_DIR set the pictures are kept there.
TEST_F(Screenshot, TheLevelPanelFitsA720pWindowAndAWidePhone) {
    setenv("DISPLAY", VirtualDisplay::display.c_str(), 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const char* keep = std::getenv("VX_SHOTS_DIR");
    struct Shape {
        int w, h;
        const char* file;
    } shapes[] = {{1280, 720, "levels-1280x720.png"}, {2340, 1080, "levels-2340x1080.png"}};
    for (const Shape& s : shapes) {
        vx::game::ClientOptions options;
        options.name = "shots";
        options.logToConsole = false;
        options.network.offlineMode = true;
        auto world = vx::game::CreateGameWorld(options);
        ASSERT_TRUE(world->sceneManager().LoadSceneNow("Menu"));
        vx::Transform* panel = world->Find("Canvas")->transform().Find("LevelSelect");
        ASSERT_NE(panel, nullptr);
        panel->gameObject().SetActive(true);
        fs::path out = (keep ? fs::path(keep) : dir_) / s.file;
        vx::FrontendOptions f;
        f.window.width = s.w, f.window.height = s.h;
        f.screenshot = out.string();
        f.frames = 3;
        vx::FrontendApp app(*world);
        std::string error;
        ASSERT_TRUE(app.Open(f, error)) << error;
        ASSERT_EQ(app.Run(), 0);
        Png p = Read(out);
        ASSERT_EQ(p.width, s.w) << s.file;
        vx::Vector2 screen{float(p.width), float(p.height)};
        auto rect = [&](const char* path) {
            return panel->Find(path)->gameObject().GetComponent<vx::RectTransform>()->ScreenRect(
                screen);
        };
        vx::UiRect back = rect("Back"), title = rect("Title");
        ASSERT_GE(title.y, 0) << s.file;
        ASSERT_LE(back.yMax(), p.height) << s.file;
        // Left of the Back label: the button's own blue-grey (#3A4A66).
        const unsigned char* b = p.At(int(back.x + 4), int(back.y + back.height / 2));
        EXPECT_NEAR(b[0], 0x3A, 12) << s.file;
        EXPECT_NEAR(b[2], 0x66, 12) << s.file;
        bool white = false;  // the title's letters
        for (int x = int(title.x); x < int(title.xMax()); ++x)
            for (int y = int(title.y); y < int(title.yMax()); ++y)
                white |= p.At(x, y)[0] > 200 && p.At(x, y)[1] > 200 && p.At(x, y)[2] > 200;
        EXPECT_TRUE(white) << s.file;
    }
}

// An offline deathmatch on a shipped map, each view set up at once: the HUD, the in-room menu
// (desktop and phone, clear of the touch controls) and the sniper's scope, each widget where its
// rect transform is. The pictures in docs/ come from the whole match of MatchWindowTest.
TEST_F(Screenshot, TheMatchHudMenuAndScopeSitWhereTheirWidgetsAre) {
    setenv("DISPLAY", VirtualDisplay::display.c_str(), 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    enum class What { Hud, Menu, Scope, RoundEnd };
    struct Shot {
        What what;
        int w, h;
        bool touch;
        const char* file;
    } shots[] = {{What::Hud, 1280, 720, false, "hud-1280x720.png"},
                 {What::Hud, 1560, 720, true, "hud-phone.png"},
                 {What::Menu, 1280, 720, false, "menu-1280x720.png"},
                 {What::Menu, 1560, 720, true, "menu-phone.png"},
                 {What::Scope, 1280, 720, false, "scope-1280x720.png"},
                 {What::RoundEnd, 1280, 720, false, "round-end-1280x720.png"}};
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.file);
        vx::game::ClientOptions options;
        options.name = "shots";
        options.logToConsole = false;
        options.network.offlineMode = true;
        auto world = vx::game::CreateGameWorld(options);
        world->screen().width = s.w, world->screen().height = s.h;
        vx::game::MatchLaunch launch;
        launch.team = s.what == What::Menu ? "Spectators" : "Team_1";
        std::string error;
        ASSERT_TRUE(vx::game::LaunchMatch(*world, launch, error)) << error;
        for (int i = 0; i < 30; ++i) world->Step(0.02f);
        auto* hud = vx::game::r_GameUIController::instance(*world);
        ASSERT_NE(hud, nullptr);
        vx::GameObject* model = nullptr;
        if (s.what == What::RoundEnd) {
            // The kill that reaches the room's limit: the round's own win test ends it.
            vx::Network::Of(*world).SetPlayerCustomProperty("Kills", launch.kills);
            for (int i = 0; i < 100 && !hud->m_WinLoseParent->activeSelf(); ++i) world->Step(0.02f);
            ASSERT_TRUE(hud->m_WinLoseParent->activeSelf());
        }
        if (s.what == What::Scope) {
            // The scoped rifle in hand and aimed, as the aim button would leave it.
            auto* manager = world->FindObjectOfType<vx::game::WeaponManager>();
            ASSERT_NE(manager, nullptr);
            vx::game::WeaponScript* rifle = manager->allWeapons.at(4).Get();
            ASSERT_NE(rifle, nullptr);
            manager->allWeapons.at(manager->index)->gameObject().SetActive(false);
            manager->index = 4;
            manager->TakeFirstWeapon(rifle->gameObject());
            for (int i = 0; i < 5; ++i) world->Step(0.02f);
            rifle->aimed = true;
            model = rifle->transform().Find("Model") ? &rifle->transform().Find("Model")->gameObject()
                                                      : nullptr;
        }
        fs::path out = dir_ / s.file;
        vx::FrontendOptions f;
        f.window.width = s.w, f.window.height = s.h;
        f.touchControls = s.touch;
        f.screenshot = out.string();
        f.frames = 40;
        vx::FrontendApp app(*world);
        ASSERT_TRUE(app.Open(f, error)) << error;
        ASSERT_EQ(app.Run(), 0);
        Png p = Read(out);
        ASSERT_EQ(p.width, s.w);
        vx::Vector2 screen{float(p.width), float(p.height)};
        auto rect = [&](vx::GameObject& go) {
            return go.GetComponent<vx::RectTransform>()->ScreenRect(screen);
        };
        auto whiteIn = [&](const vx::UiRect& r) {
            for (int x = int(r.x); x < int(r.xMax()); ++x)
                for (int y = int(r.y); y < int(r.yMax()); ++y)
                    if (p.At(x, y)[0] > 200 && p.At(x, y)[1] > 200 && p.At(x, y)[2] > 200) return true;
            return false;
        };
        if (s.what == What::Menu) {
            vx::GameObject& tab = *hud->m_MainMenuTab;
            ASSERT_TRUE(tab.activeSelf());
            vx::UiRect join = rect(hud->m_JoinTeam1Button->gameObject());
            const unsigned char* b = p.At(int(join.x + 4), int(join.y + 4));
            EXPECT_NEAR(b[0], 0x2E, 16);  // the team 1 button's blue
            EXPECT_NEAR(b[2], 0x9A, 16);
            EXPECT_TRUE(whiteIn(join)) << "its label";
            vx::UiRect panel = rect(tab);
            EXPECT_GE(panel.y, 0);
            EXPECT_LE(panel.yMax(), p.height);
            if (s.touch) {
                // Nothing of the panel lies under the move stick or the buttons beside it.
                const float cx = s.w * 0.5f, cy = s.h * 0.5f;
                struct Circle {
                    float x, y, r;
                } stick{cx - 470, cy + 190, 120}, prone{cx + 320, cy + 190, 40},
                    crouch{cx + 420, cy + 120, 40};
                for (Circle c : {stick, prone, crouch}) {
                    float nx = std::clamp(c.x, panel.x, panel.xMax());
                    float ny = std::clamp(c.y, panel.y, panel.yMax());
                    EXPECT_GT(std::hypot(c.x - nx, c.y - ny), c.r);
                }
            }
        } else if (s.what == What::Hud) {
            ASSERT_TRUE(hud->m_PlayerPanel->activeInHierarchy());
            EXPECT_FALSE(hud->m_MainMenuTab->activeSelf());
            EXPECT_TRUE(whiteIn(rect(hud->m_PlayerAmmoText->gameObject()))) << "the ammunition";
            EXPECT_TRUE(whiteIn(rect(hud->m_Team3ScoreText->gameObject()))) << "the score line";
            // The crosshair's bars either side of the centre, on whatever lies behind.
            bool bar = false;
            for (int x = p.width / 2 - 80; x < p.width / 2 - 20; ++x)
                bar |= p.At(x, p.height / 2)[0] > 230 && p.At(x, p.height / 2)[1] > 230;
            EXPECT_TRUE(bar);
        } else if (s.what == What::RoundEnd) {
            vx::GameObject& victory = *hud->m_VictoryPanel;
            ASSERT_TRUE(victory.activeInHierarchy());
            EXPECT_FALSE(hud->m_LosePanel->activeSelf());
            vx::UiRect r = rect(victory);
            const unsigned char* c = p.At(int(r.x + 6), int(r.y + 6));
            EXPECT_GT(c[1], c[0]) << "the victory panel's green";
        } else {
            ASSERT_NE(model, nullptr);
            EXPECT_FALSE(model->activeSelf()) << "the rifle's model hides behind the scope";
            const unsigned char* corner = p.At(40, 40);
            EXPECT_LT(corner[0] + corner[1] + corner[2], 30) << "black outside the lens";
            const unsigned char* lens = p.At(p.width / 2 + 60, p.height / 2 - 60);
            EXPECT_GT(lens[0] + lens[1] + lens[2], 60) << "the scene through the lens";
        }
    }
}

// ALSA pointed at a device no machine has fails as a machine without a sound card does. What
// the program writes to stderr is then its own log only, in its one format, with one warning.
TEST_F(Screenshot, WithoutASoundDeviceOnlyTheGamesOwnWarningIsWritten) {
    fs::path out = dir_ / "silent.png", err = dir_ / "silent.err";
    std::string cmd = "DISPLAY=" + VirtualDisplay::display +
                      " LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=alsa AUDIODEV=vx-no-such-device"
                      " ASAN_OPTIONS=detect_leaks=0 '" +
                      std::string(VX_VORTANEX_BINARY) + "' --content '" + VX_FRONTEND_FIXTURES +
                      "' --scene FrontendArena --offline --profile '" + dir_.string() +
                      "' --screenshot '" + out.string() + "' --frames 3 --width 320 --height 180" +
                      " > /dev/null 2> '" + err.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream f(err);
    const std::regex ours(R"(\d\d:\d\d:\d\d\.\d{3} \[[^\]]+\] (debug|info|warning|error): .*)");
    int warnings = 0;
    for (std::string line; std::getline(f, line);) {
        EXPECT_TRUE(std::regex_match(line, ours)) << "not the game's own: " << line;
        warnings += line.find("no audio device") != std::string::npos;
    }
    EXPECT_EQ(warnings, 1);
}

TEST(WithoutADisplay, TheGameRunsHeadlessAndAPictureFailsCleanlyIfAtAll) {
    std::string bin = VX_VORTANEX_BINARY;
    std::string base = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(kChildEnv) + " '" + bin +
                       "' --content '" + std::string(VX_FRONTEND_FIXTURES) +
                       "' --scene FrontendArena --frames 3 --profile '" + ::testing::TempDir() +
                       "'";
    std::string out = ::testing::TempDir() + "headless.log";
    ASSERT_EQ(std::system((base + " > '" + out + "' 2>&1").c_str()), 0);
    std::ifstream f(out);
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("no display found; running headless"), std::string::npos) << text;
    EXPECT_NE(text.find("Ran 3 frames"), std::string::npos) << text;

    // A picture needs a video driver; some render off screen without a display. Either it
    // is written, or the program says why and exits with 1; it never crashes.
    std::string png = ::testing::TempDir() + "x.png";
    int status = std::system((base + " --screenshot '" + png + "' > '" + out + "' 2>&1").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    std::ifstream g(out);
    std::string said((std::istreambuf_iterator<char>(g)), std::istreambuf_iterator<char>());
    if (WEXITSTATUS(status) == 0)
        EXPECT_GT(Read(png).width, 0) << said;
    else {
        EXPECT_EQ(WEXITSTATUS(status), 1) << said;
        EXPECT_NE(said.find("vortanex: "), std::string::npos) << said;
    }
}

namespace {

// The renderer in this process, on the virtual display: one white box straight ahead.
struct RendererFixture : ::testing::Test {
    std::unique_ptr<vx::World> world;
    std::unique_ptr<vx::GameWindow> window;
    std::unique_ptr<vx::SceneRenderer> renderer;

    void SetUp() override {
        if (!VirtualDisplay::problem.empty()) GTEST_SKIP() << VirtualDisplay::problem;
        setenv("DISPLAY", VirtualDisplay::display.c_str(), 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        std::string error;
        vx::WindowOptions w;
        w.width = 160, w.height = 90, w.hidden = true;
        window = vx::GameWindow::Open(w, error);
        ASSERT_NE(window, nullptr) << error;
        renderer = std::make_unique<vx::SceneRenderer>(window->gl());
        ASSERT_TRUE(renderer->Init(error)) << error;
        vx::WorldOptions o;
        o.name = "draw";
        o.logToConsole = false;
        world = std::make_unique<vx::World>(std::move(o));
        vx::GameObject& cam = world->CreateGameObject("Cam");
        cam.SetTag("MainCamera");
        cam.AddComponent<vx::Camera>();
        auto& box = world->CreateGameObject("Box").AddComponent<vx::MeshRenderer>();
        box.transform().SetPosition({0, 0, 50});
        box.size = {20, 20, 1};
        world->quality().shadows = vx::ShadowQuality::Disable;
    }
    void TearDown() override {
        renderer.reset();
        window.reset();
    }
    // The colour at the centre of the picture.
    glm::vec3 Centre() {
        glm::ivec2 size = window->DrawableSize();
        renderer->Render(*world, size.x, size.y);
        unsigned char px[4] = {};
        window->gl().Finish();
        window->gl().ReadPixels(size.x / 2, size.y / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return glm::vec3(px[0], px[1], px[2]) / 255.0f;
    }
};

}  // namespace

TEST_F(RendererFixture, FogTurnsFarShapesIntoTheFogColour) {
    glm::vec3 clear = Centre();
    EXPECT_GT(clear.y, 0.2f) << "a lit white box, not the fog's red";
    world->render().fog = true;
    world->render().fogColor = {1, 0, 0, 1};
    world->render().fogStartDistance = 10;
    world->render().fogEndDistance = 40;  // the box is 49.5 m away: all fog
    glm::vec3 fogged = Centre();
    EXPECT_NEAR(fogged.x, 1, 0.02);
    EXPECT_NEAR(fogged.y, 0, 0.02);
    world->render().fogEndDistance = 200;  // now only part of the way
    glm::vec3 partly = Centre();
    EXPECT_GT(partly.y, 0.05f);
    EXPECT_GT(partly.x, partly.y);
}

TEST_F(RendererFixture, AScenesDirectionalLightColoursWhatItLights) {
    glm::vec3 white = Centre();
    vx::GameObject& sun = world->CreateGameObject("Sun");
    auto& light = sun.AddComponent<vx::Light>();
    light.type = vx::LightType::Directional;
    light.color = {0, 0, 1, 1};
    sun.transform().SetRotation(vx::math::Euler(0, 0, 0));  // shining along +Z, onto the box's face
    glm::vec3 blue = Centre();
    EXPECT_GT(blue.z, blue.x + 0.3f);
    EXPECT_LT(blue.x, white.x);
    world->render().skyColor = {0, 1, 0, 1};
    world->Destroy(world->Find("Box")->transform().gameObject());
    world->Step(0.01f);
    glm::vec3 sky = Centre();
    EXPECT_NEAR(sky.y, 1, 0.02) << "nothing in the way: the sky colour";
    EXPECT_NEAR(sky.x, 0, 0.02);
}

TEST_F(Screenshot, WithoutOpenGl33TheGameSaysSoAndRunsHeadless) {
    // Mesa can be told to offer less than 3.3, as an old driver would.
    fs::path log = dir_ / "oldgl.log";
    std::string cmd = "MESA_GL_VERSION_OVERRIDE=3.0 DISPLAY=" + VirtualDisplay::display + " " +
                      kChildEnv + " '" + std::string(VX_VORTANEX_BINARY) + "' --content '" +
                      VX_FRONTEND_FIXTURES + "' --scene FrontendArena --frames 3 --profile '" +
                      dir_.string() + "' > '" + log.string() + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream f(log);
    std::string said((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_NE(said.find("no OpenGL 3.3 core context"), std::string::npos) << said;
    EXPECT_NE(said.find("Ran 3 frames"), std::string::npos) << said;
}

TEST_F(RendererFixture, PointAndSpotLightsLightOnlyWhatTheyReach) {
    world->render().ambientLight = {0, 0, 0, 1};
    vx::GameObject& sun = world->CreateGameObject("Sun");
    auto& dark = sun.AddComponent<vx::Light>();
    dark.type = vx::LightType::Directional;
    dark.color = {0, 0, 0, 1};  // no sunlight: only the local lights show
    glm::vec3 unlit = Centre();
    vx::GameObject& lamp = world->CreateGameObject("Lamp");
    lamp.transform().SetPosition({0, 0, 45});
    auto& point = lamp.AddComponent<vx::Light>();
    point.type = vx::LightType::Point;
    point.color = {1, 0, 0, 1};
    point.range = 10;
    glm::vec3 red = Centre();
    EXPECT_GT(red.x, unlit.x + 0.2f) << "a red lamp 4.5 m in front of the box";
    point.range = 3;
    EXPECT_LT(Centre().x, unlit.x + 0.02f) << "out of its range";
    point.range = 10;
    point.type = vx::LightType::Spot;
    point.spotAngle = 30;
    lamp.transform().SetRotation(vx::math::Euler(0, 180, 0));  // pointing away from the box
    EXPECT_LT(Centre().x, unlit.x + 0.02f) << "behind the spot's cone";
    lamp.transform().SetRotation(vx::math::Euler(0, 0, 0));
    EXPECT_GT(Centre().x, unlit.x + 0.2f) << "inside the cone";
}
