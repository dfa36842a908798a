// r_SettingsMenuController: first-start defaults, restore after a restart, fall-backs, wiring.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "game/common/m_PrefsHandler.h"
#include "game/profile/MatchSensitivity.h"
#include "game/profile/r_SettingsMenuController.h"
#include "platform/engine/World.h"
#include "platform/media/AudioListener.h"
#include "platform/ui/UiComponents.h"

using namespace vx;
using namespace vx::game;
namespace fs = std::filesystem;

namespace {

// The widgets and the controller belong to the world, so a Panel must not be used after its world
// is gone. Pointers can be null when the shipped panel fails to load or lacks a widget.
struct Panel {
    Dropdown* quality;
    Slider* sens;
    Slider* volume;
    Toggle* shadows;
    Toggle* fog;
    GameObject* parent;
    r_SettingsMenuController* menu;
};

// Passing a store is how a test begins with saved values or reopens a file; the world takes
// ownership of it. With none given, the first-start test expects to find nothing saved.
std::unique_ptr<World> MakeWorld(std::unique_ptr<PreferenceStore> prefs = nullptr) {
    WorldOptions opts;
    opts.name = "settings";
    opts.logToConsole = false;
    opts.prefs = std::move(prefs);
    auto world = std::make_unique<World>(std::move(opts));
    InstallUi(*world);
    return world;
}

// The controller on its own object, pointed at the panel's widgets.
void AddController(World& world, Panel& p) {
    // The references are filled in before the first step, because the controller's Start, which
    // restores the saved values into these widgets, runs in that step.
    p.menu = &world.CreateGameObject("Controller").AddComponent<r_SettingsMenuController>();
    p.menu->m_QualityDropdown = Ref<Dropdown>(p.quality);
    p.menu->m_SensivitySlider = Ref<Slider>(p.sens);
    p.menu->m_VolumeSlider = Ref<Slider>(p.volume);
    p.menu->m_Shadows = Ref<Toggle>(p.shadows);
    p.menu->m_Fog = Ref<Toggle>(p.fog);
    p.menu->m_Parent = Ref<GameObject>(p.parent);
}

Panel MakePanel(World& world) {
    Panel p{};
    GameObject& parent = world.CreateGameObject("Settings");
    auto widget = [&](const char* name) -> GameObject& {
        return world.CreateGameObject(name, &parent.transform());
    };
    p.parent = &parent;
    p.quality = &widget("Quality").AddComponent<Dropdown>();
    p.quality->options = world.quality().names;
    p.sens = &widget("Sens").AddComponent<Slider>();
    // Set before the controller restores anything, so that sensitivities such as 5 or 7.5 lie
    // inside the slider's range.
    p.sens->SetRange(1, 10);
    p.volume = &widget("Volume").AddComponent<Slider>();
    p.volume->SetRange(0, 1);
    p.shadows = &widget("Shadows").AddComponent<Toggle>();
    p.fog = &widget("Fog").AddComponent<Toggle>();
    AddController(world, p);
    return p;
}

std::string Key(const char* name) {
    return m_PrefsHandler::Key(name);
}

template <class T>
T* Widget(GameObject& panel, const char* name) {
    Transform* t = panel.transform().Find(name);
    return t ? t->gameObject().GetComponent<T>() : nullptr;
}

// The shipped panel as the menu holds it: hidden until the player opens it, so its widgets
// wake only then, after the controller has restored the saved values into them.
Panel MakeShippedPanel(World& world) {
    RegisterUiComponents(world.registry());
    GameObject& shelf = world.CreateGameObject("Settings");
    // Hidden before the panel is created under it; otherwise the widgets could wake early and the
    // restore into sleeping widgets would go untested.
    shelf.SetActive(false);
    GameObject* panel =
        world.resources().Instantiate("Menu/SettingsPanel", {}, {}, &shelf.transform());
    EXPECT_NE(panel, nullptr);
    // The empty Panel holds only nulls, which is why callers assert on quality before they touch
    // it.
    if (!panel) return {};
    Panel p{Widget<Dropdown>(*panel, "Quality"),
            Widget<Slider>(*panel, "Sens"),
            Widget<Slider>(*panel, "Volume"),
            Widget<Toggle>(*panel, "Shadows"),
            Widget<Toggle>(*panel, "Fog"),
            &shelf,
            nullptr};
    AddController(world, p);
    return p;
}

// Names a database file by process id, so test runs side by side do not share one, and removes it
// at both ends, so leftovers of a broken run are not read as saved settings.
struct TempFile {
    fs::path path;
    explicit TempFile(const char* stem)
        : path(fs::temp_directory_path() /
               (std::string(stem) + "_" + std::to_string(::getpid()) + ".db")) {
        Remove();
    }
    ~TempFile() { Remove(); }
    void Remove() {
        // SQLite in write-ahead mode keeps -wal and -shm files beside the database, and they have
        // to go with it. fs::remove does not throw for a file that is not there.
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path.string() + suffix);
    }
};

}  // namespace

TEST(r_SettingsMenuController, FirstStartStoresAndAppliesTheDefaults) {
    auto world = MakeWorld();
    EXPECT_FLOAT_EQ(world->Statics<MatchSensitivity>().sens, 2.8f);  // before the panel loads
    Panel p = MakePanel(*world);
    world->Step(0.02f);

    PreferenceStore& prefs = world->prefs();
    // Written out in full instead of through Key, so a change of the prefix, which would orphan
    // saved settings, fails here; the lines that use Key would follow the change unnoticed.
    EXPECT_EQ(prefs.GetInt("VORTANEX v2quality", -1), 3);
    EXPECT_EQ(prefs.GetFloat(Key("sens"), -1), 5);
    EXPECT_EQ(prefs.GetFloat(Key("volume"), -1), 1);
    EXPECT_EQ(prefs.GetString(Key("shadows")), "on");
    EXPECT_EQ(prefs.GetString(Key("fog")), "off");
    EXPECT_EQ(world->quality().level, 3);
    EXPECT_EQ(p.quality->value(), 3);
    EXPECT_FLOAT_EQ(world->Statics<MatchSensitivity>().sens, 5);
    EXPECT_FLOAT_EQ(AudioListener::GetVolume(*world), 1);
    EXPECT_TRUE(p.shadows->isOn());
    EXPECT_EQ(world->quality().shadows, ShadowQuality::All);
    EXPECT_EQ(world->quality().shadowCascades, 1);
    EXPECT_FLOAT_EQ(world->quality().shadowDistance, 15);
    // The split is a share of the shadow distance: 3 of 15 gives 0.2.
    EXPECT_FLOAT_EQ(world->quality().shadowCascade4Split.y, 3.0f / 15.0f);
    EXPECT_FALSE(world->render().fog);
    EXPECT_TRUE(world->log().Contains("Loaded Quality = 3"));
    EXPECT_TRUE(world->log().Contains("Set Quality : 3"));
}

TEST(r_SettingsMenuController, ChoicesMadeBeforeARestartAreAppliedAndShownAfterIt) {
    // Declared first, so both worlds and their stores are gone before the file is removed.
    TempFile file("vx_settings");
    {
        auto world = MakeWorld(SqlitePreferenceStore::Open(file.path.string(), nullptr));
        Panel p = MakePanel(*world);
        world->Step(0.02f);
        // The choices differ from the defaults (2 against 3, 7.5 against 5, 0.25 against 1, off
        // against on, on against off), so defaults applied after the restart cannot pass for
        // restored values.
        p.quality->SetValue(2);  // the player's choices, through the widgets
        p.sens->SetValue(7.5f);
        p.volume->SetValue(0.25f);
        p.shadows->SetIsOn(false);
        p.fog->SetIsOn(true);
        world->Step(0.02f);  // the frame end makes the writes durable
    }
    // The first world was destroyed at the end of the block, and its store with it, so this one
    // has to get the choices from the file.
    auto world = MakeWorld(SqlitePreferenceStore::Open(file.path.string(), nullptr));
    Panel p = MakePanel(*world);
    world->Step(0.02f);
    EXPECT_EQ(world->quality().level, 2);
    EXPECT_EQ(p.quality->value(), 2);
    EXPECT_FLOAT_EQ(p.sens->value(), 7.5f);
    EXPECT_FLOAT_EQ(world->Statics<MatchSensitivity>().sens, 7.5f);
    EXPECT_FLOAT_EQ(AudioListener::GetVolume(*world), 0.25f);
    EXPECT_FALSE(p.shadows->isOn());
    EXPECT_EQ(world->quality().shadows, ShadowQuality::Disable);
    EXPECT_EQ(world->quality().shadowCascades, 0);
    EXPECT_TRUE(p.fog->isOn());
    EXPECT_TRUE(world->render().fog);
}

TEST(r_SettingsMenuController, TheShippedHiddenPanelShowsTheSavedChoicesWhenOpenedAfterARestart) {
    TempFile file("vx_settings_shipped");
    {
        auto world = MakeWorld(SqlitePreferenceStore::Open(file.path.string(), nullptr));
        Panel p = MakeShippedPanel(*world);
        ASSERT_NE(p.quality, nullptr);
        world->Step(0.02f);
        p.menu->ShowPauseParent(true);
        world->Step(0.02f);
        p.quality->SetValue(1);
        p.sens->SetValue(8);
        p.volume->SetValue(0.4f);
        p.shadows->SetIsOn(false);
        p.fog->SetIsOn(true);
        p.menu->ShowPauseParent(false);
        world->Step(0.02f);
    }
    auto world = MakeWorld(SqlitePreferenceStore::Open(file.path.string(), nullptr));
    Panel p = MakeShippedPanel(*world);
    ASSERT_NE(p.quality, nullptr);
    world->Step(0.02f);
    EXPECT_TRUE(world->log().Contains("Loaded Quality = 1"));
    p.menu->ShowPauseParent(true);  // the widgets wake now, after the controller's Start
    world->Step(0.02f);
    EXPECT_EQ(p.quality->value(), 1);
    // Without a caption the text counts as empty, so the check fails instead of following a null
    // reference.
    EXPECT_EQ(p.quality->captionText.Get() ? p.quality->captionText->text : "", "Low");
    EXPECT_FLOAT_EQ(p.sens->value(), 8);
    EXPECT_FLOAT_EQ(p.volume->value(), 0.4f);
    EXPECT_FALSE(p.shadows->isOn());
    EXPECT_TRUE(p.fog->isOn());
    // Showing the panel stored nothing over the saved values.
    EXPECT_EQ(world->prefs().GetInt(Key("quality"), -1), 1);
    EXPECT_FLOAT_EQ(world->prefs().GetFloat(Key("sens"), -1), 8);
    EXPECT_EQ(world->quality().level, 1);
}

TEST(r_SettingsMenuController, StoredSwitchesAndQualityFallBackAsThePanelExpects) {
    // level is what the engine ends up with, storedQuality what the store holds afterwards. A
    // saved 9 gives level 3 but stays 9, while a missing key or the text "2" ends as a stored 3.
    // The switches fall back separately: a missing shadows key means on and a missing fog key off,
    // but a value other than the exact text "on", such as the number 1, means off.
    struct Case {
        const char* what;
        void (*store)(PreferenceStore&);
        bool shadows, fog;
        int level, storedQuality;
    } cases[] = {
        {"fog on, no shadows key", [](PreferenceStore& s) { s.SetString(Key("fog"), "on"); }, true,
         true, 3, 3},
        {"shadows off, no fog key", [](PreferenceStore& s) { s.SetString(Key("shadows"), "off"); },
         false, false, 3, 3},
        {"texts other than on",
         [](PreferenceStore& s) {
             s.SetString(Key("shadows"), "ON");
             s.SetString(Key("fog"), "true");
         },
         false, false, 3, 3},
        {"a switch stored as a number", [](PreferenceStore& s) { s.SetInt(Key("shadows"), 1); },
         false, false, 3, 3},
        {"quality beyond the engine's levels",
         [](PreferenceStore& s) { s.SetInt(Key("quality"), 9); }, true, false, 3, 9},
        {"negative quality", [](PreferenceStore& s) { s.SetInt(Key("quality"), -1); }, true, false,
         3, -1},
        {"quality stored as text", [](PreferenceStore& s) { s.SetString(Key("quality"), "2"); },
         true, false, 3, 3},
    };
    for (auto& c : cases) {
        // Filled before the world exists, since the controller reads it in the first step; after
        // the move below it belongs to the world.
        auto store = std::make_unique<MemoryPreferenceStore>();
        c.store(*store);
        auto world = MakeWorld(std::move(store));
        Panel p = MakePanel(*world);
        world->Step(0.02f);
        EXPECT_EQ(p.shadows->isOn(), c.shadows) << c.what;
        EXPECT_EQ(world->quality().shadows == ShadowQuality::All, c.shadows) << c.what;
        EXPECT_EQ(world->render().fog, c.fog) << c.what;
        EXPECT_EQ(world->quality().level, c.level) << c.what;
        // No case stores -100, so a missing key cannot be mistaken for the stored -1.
        EXPECT_EQ(world->prefs().GetInt(Key("quality"), -100), c.storedQuality) << c.what;
    }
}

TEST(r_SettingsMenuController, TabHidesThePanelAndANewerPanelReplacesTheOlder) {
    auto world = MakeWorld();
    ScriptedInput keys;
    world->input().AddSource(&keys);
    Panel first = MakePanel(*world);
    world->Step(0.02f);
    keys.Tap(KeyCode::Tab);
    world->Step(0.02f);
    EXPECT_FALSE(first.parent->activeSelf());

    // A Ref turns empty when its target is destroyed, which first.menu, a plain pointer, cannot
    // show.
    Ref<r_SettingsMenuController> older(first.menu);
    Panel second = MakePanel(*world);
    world->Step(0.02f);
    EXPECT_FALSE(older);
    EXPECT_EQ(world->Instance<r_SettingsMenuController>().Get(), second.menu);
    // The older panel's widgets outlive it; their changes no longer reach a panel.
    first.quality->SetValue(1);
    EXPECT_EQ(world->quality().level, 3);
    second.quality->SetValue(1);
    EXPECT_EQ(world->quality().level, 1);
}
