// LevelManagerLock: unlocking the level buttons from the stored progress.
#include "LevelManagerLock.h"

#include "LevelButton.h"
#include "platform/engine/GameObject.h"

#include "platform/engine/World.h"

namespace vx::game {

std::array<Ref<Button>*, LevelManagerLock::kLevels> LevelManagerLock::Buttons() {
#define VX_LEVEL_ADDRESS(n) &L##n,
    return {VX_LEVEL_BUTTONS(VX_LEVEL_ADDRESS)};
#undef VX_LEVEL_ADDRESS
}

Ref<Button>* LevelManagerLock::Level(int level) {
    if (level < 1 || level > kLevels) return nullptr;
    return Buttons()[static_cast<size_t>(level - 1)];
}

void LevelManagerLock::Awake() {
    for (LevelButton* b : gameObject().GetComponentsInChildren<LevelButton>(true)) {
        Ref<Button>* slot = Level(b->level());
        auto* button = b->gameObject().GetComponent<Button>();
        if (!slot || !button) continue;
        if (slot->Get() && slot->Get() != button) {
            GetWorld().log().Warningf("Level {} has two buttons; '{}' is left out", b->level(),
                                      b->gameObject().name());
            continue;
        }
        *slot = Ref<Button>(button);
    }
}

void LevelManagerLock::Start() {
    // A value stored with another type reads as 0, so only the first level opens.
    levelPassed = GetWorld().prefs().GetInt("LevelPassed", 0);
    // Any value outside 1 ... 80 leaves only the first level open.
    int unlocked = levelPassed >= 1 && levelPassed <= kLevels ? levelPassed : 1;
    int level = 1;
    for (Ref<Button>* b : Buttons()) {
        if (Button* button = b->Get()) button->interactable = level <= unlocked;
        ++level;
    }
}

}  // namespace vx::game
