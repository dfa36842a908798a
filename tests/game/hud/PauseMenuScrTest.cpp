// PauseMenuScr: its own unprefixed keys, read defaults, the option panel and the exit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "game/hud/PauseMenuScr.h"
#include "platform/engine/World.h"
#include "platform/media/AudioListener.h"
#include "platform/ui/UiComponents.h"

using namespace vx;
using namespace vx::game;
namespace fs = std::filesystem;

namespace {

// Builds a World holding the menu and its widgets for each test. The raw pointers refer to objects
// owned by `world`, so they are good only until the next Restart.
struct PauseFixture : ::testing::Test {
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder, which TearDown deletes.
    fs::path content = fs::temp_directory_path() / ("vx_pause_" + std::to_string(::getpid()));
    std::unique_ptr<World> world;
    PauseMenuScr* menu = nullptr;
    Slider* sens = nullptr;
    Slider* volume = nullptr;
    Dropdown* quality = nullptr;
    Toggle* shadows = nullptr;
    Toggle* fog = nullptr;
    GameObject* options = nullptr;

    void SetUp() override {
        fs::create_directories(content / "scenes");
        // The exit test needs a scene it can really load; an empty object list is enough, because
        // only the active scene's name is checked.
        std::ofstream(content / "scenes" / "Exit.json") << R"({"name": "Exit", "objects": []})";
        Restart(std::make_unique<MemoryPreferenceStore>());
    }
    void TearDown() override { fs::remove_all(content); }

    // A fresh World on `prefs` with the panel and its widgets, not yet started.
    void Restart(std::unique_ptr<PreferenceStore> prefs, bool widgets = true) {
        // Destroying the old World ends its objects, so pointers taken before this call are stale.
        // With widgets=false only `menu` is set again, and a test must then leave the widget
        // pointers alone.
        world.reset();
        WorldOptions opts;
        opts.logToConsole = false;
        opts.contentDir = content.string();
        opts.prefs = std::move(prefs);
        world = std::make_unique<World>(std::move(opts));
        InstallUi(*world);
        GameObject& panel = world->CreateGameObject("PausePanel");
        menu = &panel.AddComponent<PauseMenuScr>();
        menu->exitScene = "Exit";
        if (!widgets) return;
        auto child = [&](const char* name) -> GameObject& {
            return world->CreateGameObject(name, &panel.transform());
        };
        sens = &child("Sens").AddComponent<Slider>();
        // The range has to contain the values the tests expect back, the default 2 and the stored
        // 4.5, since a slider clamps what it is given.
        sens->SetRange(0.5f, 10);
        volume = &child("Volume").AddComponent<Slider>();
        volume->SetRange(0, 1);
        quality = &child("Quality").AddComponent<Dropdown>();
        quality->options = world->quality().names;
        shadows = &child("Shadows").AddComponent<Toggle>();
        fog = &child("Fog").AddComponent<Toggle>();
        options = &child("Options");
        // The panel starts hidden so that opening it is a visible change.
        options->SetActive(false);
        // The references are filled in before the first Step, because the menu reads its settings
        // and writes them to the widgets when it starts.
        menu->mousesenseslider = Ref<Slider>(sens);
        menu->audioslider = Ref<Slider>(volume);
        menu->dropdownquality = Ref<Dropdown>(quality);
        menu->shadowstoggle = Ref<Toggle>(shadows);
        menu->fogtoggle = Ref<Toggle>(fog);
        menu->PanelOptions = Ref<GameObject>(options);
    }
};

}  // namespace

TEST_F(PauseFixture, FirstStartWritesOffSwitchesAndTheClampedVolume) {
    // Switching the toggle on beforehand shows that the start itself turns it off. Doing it
    // without notification keeps the menu's own handler from storing anything first.
    shadows->SetIsOnWithoutNotify(true);
    world->Step(0.02f);
    PreferenceStore& prefs = world->prefs();
    // These odd texts are the stored forms of "off" and have to match exactly.
    EXPECT_EQ(prefs.GetString("ShadowsS"), "Frye");
    EXPECT_EQ(prefs.GetString("fogs"), "FogFalse");
    EXPECT_FALSE(shadows->isOn());
    EXPECT_FALSE(fog->isOn());
    EXPECT_EQ(world->quality().shadows, ShadowQuality::Disable);
    // The read default of 2 is above the slider's maximum: the slider's value is applied.
    EXPECT_FLOAT_EQ(AudioListener::GetVolume(*world), 1);
    EXPECT_FLOAT_EQ(prefs.GetFloat("VolumenMaster"), 1);
    EXPECT_FLOAT_EQ(prefs.GetFloat("SensX"), 2);
    EXPECT_EQ(prefs.GetInt("QualitySettingsS"), 3);
    EXPECT_EQ(world->quality().level, 3);
    EXPECT_FALSE(prefs.HasKey("VORTANEX v2sens"));  // never the settings panel's keys
    // The five keys are the two switches, the volume, the sensitivity and the quality level, so
    // the count also catches a stray extra key.
    EXPECT_EQ(prefs.Size(), 5u);
}

TEST_F(PauseFixture, ReadDefaultsAreOnlyReturnedNeverWritten) {
    // The store is as empty as on a first start, but with no widgets attached none of the five
    // keys appears: a default used for reading does not reach the store by itself.
    Restart(std::make_unique<MemoryPreferenceStore>(), /*widgets=*/false);
    world->Step(0.02f);
    EXPECT_EQ(world->prefs().Size(), 0u);
}

TEST_F(PauseFixture, StoredValuesAreRestoredAndUnknownSwitchTextsChangeNothing) {
    auto prefs = std::make_unique<MemoryPreferenceStore>();
    prefs->SetFloat("SensX", 4.5f);
    prefs->SetFloat("VolumenMaster", 0.5f);
    prefs->SetInt("QualitySettingsS", 1);
    // This is neither of the texts the menu knows, so the toggle, the shadow distance and the
    // stored text must all survive the start.
    prefs->SetString("ShadowsS", "Maybe");
    prefs->SetString("fogs", "FogTrue");
    // The store moves into the World here, and the local pointer is empty afterwards; later reads
    // go through world->prefs().
    Restart(std::move(prefs));
    // Set after Restart, which has just created a new toggle, and before the Step that starts the
    // menu.
    shadows->SetIsOnWithoutNotify(true);
    world->quality().shadowDistance = 40;
    world->Step(0.02f);
    EXPECT_FLOAT_EQ(sens->value(), 4.5f);
    EXPECT_FLOAT_EQ(AudioListener::GetVolume(*world), 0.5f);
    EXPECT_EQ(world->quality().level, 1);
    EXPECT_TRUE(shadows->isOn());  // untouched
    EXPECT_FLOAT_EQ(world->quality().shadowDistance, 40);
    EXPECT_EQ(world->prefs().GetString("ShadowsS"), "Maybe");
    EXPECT_TRUE(fog->isOn());
    EXPECT_TRUE(world->render().fog);
}

TEST_F(PauseFixture, OptionsPanelOpensAndCloses) {
    // The menu must have started before it is sent messages by method name.
    world->Step(0.02f);
    world->Find("PausePanel")->SendMessage("OptionsF");
    EXPECT_TRUE(options->activeSelf());
    world->Find("PausePanel")->SendMessage("CloseOptionsF");
    EXPECT_FALSE(options->activeSelf());
}

TEST_F(PauseFixture, ThreeExitsAreCountedAndTheExitLoadsItsSceneAfterSevenSeconds) {
    world->Step(0.02f);
    for (int i = 0; i < 3; ++i) {
        // Each exit is made from a frozen game. GameExitF has to set the scale back to 1, or a
        // wait measured in game time would not advance.
        world->time().timeScale = 0;
        menu->GameExitF();
        EXPECT_EQ(world->time().timeScale, 1);
        world->Step(0.02f);
    }
    // Every call is counted, although the first exit's wait is still running when the second and
    // third arrive.
    EXPECT_EQ(world->prefs().GetInt("ScaredExit"), 3);
    for (int i = 0; i < 340; ++i) world->Step(0.02f);  // 6.86 s since the first exit
    EXPECT_NE(world->sceneManager().activeSceneName(), "Exit");
    // Ten more steps bring the time since the first exit to 6.86 + 0.2 = 7.06 s, just past the
    // seven seconds.
    for (int i = 0; i < 10; ++i) world->Step(0.02f);
    EXPECT_EQ(world->sceneManager().activeSceneName(), "Exit");
}
