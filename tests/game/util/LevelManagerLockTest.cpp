// LevelManagerLock: which of the eighty level buttons the stored progress makes pressable.
#include <gtest/gtest.h>

#include <functional>

#include "game/util/LevelManagerLock.h"
#include "game/util/RegisterUtilUiComponents.h"
#include "platform/engine/World.h"
#include "platform/ui/UiComponents.h"

using namespace vx;
using namespace vx::game;

namespace {

// The screen as content builds it: eighty buttons under the component's object.
Json LevelScreen() {
    Json lock = {{"type", "LevelManagerLock"}};
    Json children = Json::array();
    for (int i = 1; i <= 80; ++i) {
        std::string name = "Level" + std::to_string(i);
        // The component's fields L1 to L80 refer to the buttons by scene path, so L7 holds
        // "Levels/Level7" and must match the child's name below.
        lock["L" + std::to_string(i)] = "Levels/" + name;
        // The extra pair of braces makes "components" an array with one object in it rather than
        // the object itself.
        children.push_back({{"name", name}, {"components", {{{"type", "Button"}}}}});
    }
    return {{"name", "Levels"},
            {"objects", {{{"name", "Levels"}, {"components", {lock}}, {"children", children}}}}};
}

// Returns the highest pressable level if the pressable ones run unbroken from 1, 0 if none is
// pressable, and -1 on a gap. With 1, 2 and 4 on, level 4 finds last at 2 instead of 3 and gives
// -1. All eighty buttons must be linked, since each one is dereferenced.
int PressableUpTo(LevelManagerLock& lock) {
    int last = 0;
    for (int level = 1; level <= 80; ++level) {
        bool on = lock.Level(level)->Get()->interactable;
        if (on && last != level - 1) return -1;  // a gap: not a prefix
        if (on) last = level;
    }
    return last;
}

}  // namespace

TEST(LevelManagerLock, UnlocksExactlyTheLevelsReached) {
    // Values from 1 to 80 open that many levels. Anything else falls back to level 1: 81 is not
    // cut down to 80, and the text "37" does not count as a number.
    struct Case {
        const char* what;
        std::function<void(PreferenceStore&)> store;
        int pressable;
    } cases[] = {
        {"nothing stored", [](PreferenceStore&) {}, 1},
        {"1", [](PreferenceStore& s) { s.SetInt("LevelPassed", 1); }, 1},
        {"37", [](PreferenceStore& s) { s.SetInt("LevelPassed", 37); }, 37},
        {"80", [](PreferenceStore& s) { s.SetInt("LevelPassed", 80); }, 80},
        {"81", [](PreferenceStore& s) { s.SetInt("LevelPassed", 81); }, 1},
        {"0", [](PreferenceStore& s) { s.SetInt("LevelPassed", 0); }, 1},
        {"-4", [](PreferenceStore& s) { s.SetInt("LevelPassed", -4); }, 1},
        {"text", [](PreferenceStore& s) { s.SetString("LevelPassed", "37"); }, 1},
    };
    for (auto& c : cases) {
        auto prefs = std::make_unique<MemoryPreferenceStore>();
        // The store is filled before it moves into the options, because the world owns it from
        // then on.
        c.store(*prefs);
        WorldOptions opts;
        opts.logToConsole = false;
        opts.prefs = std::move(prefs);
        World world(std::move(opts));
        RegisterUiComponents(world.registry());
        RegisterUtilUiComponents(world.registry());
        ASSERT_TRUE(world.sceneManager().LoadSceneFromJson("Levels", LevelScreen(), "Levels.json"));
        auto* lock = world.FindObjectOfType<LevelManagerLock>();
        // Buttons 2, 5, 8 and so on up to 80 are switched on beforehand, so the component has to
        // lock as well as unlock. With 37 stored, button 38 starts pressable and must end up
        // locked.
        for (int level = 2; level <= 80; level += 3) lock->Level(level)->Get()->interactable = true;
        world.Step(0.02f);
        EXPECT_EQ(PressableUpTo(*lock), c.pressable) << c.what;
        // Each case but the first stores one key, so an unchanged count shows that reading adds no
        // default entry.
        EXPECT_EQ(world.prefs().Size(), std::string(c.what) == "nothing stored" ? 0u : 1u)
            << "the read writes nothing";
    }
}

TEST(LevelManagerLock, ButtonsMissingFromTheScreenAreSkipped) {
    auto prefs = std::make_unique<MemoryPreferenceStore>();
    prefs->SetInt("LevelPassed", 3);
    WorldOptions opts;
    opts.logToConsole = false;
    opts.prefs = std::move(prefs);
    World world(std::move(opts));
    GameObject& go = world.CreateGameObject("Levels");
    auto& lock = go.AddComponent<LevelManagerLock>();
    auto& third = world.CreateGameObject("L3").AddComponent<Button>();
    third.interactable = false;
    // Just this one button is linked; the other 79 references stay empty and must be passed over.
    lock.L3 = Ref<Button>(&third);
    world.Step(0.02f);
    EXPECT_TRUE(third.interactable);
    EXPECT_EQ(lock.levelPassed, 3);
    EXPECT_EQ(lock.Level(0), nullptr);
    EXPECT_EQ(lock.Level(81), nullptr);
}
