// LevelButton: checked level numbers and the scene change on a click.
#include "LevelButton.h"

#include "LevelManagerLock.h"
#include "platform/engine/ContentError.h"
#include "platform/engine/World.h"

namespace vx::game {

// Holds a checked level number and loads the configured scene when the "LoadLevel" message
// arrives. The number only labels the button and its warning; scene alone decides what loads.
void LevelButton::DescribeMessages(MessageTable& t) {
    t.Add("LoadLevel", &LevelButton::LoadLevel);
}

void LevelButton::SetLevel(int level) {
    // Checked before the assignment, so 0 or 81 throws and level_ keeps its old value.
    if (level < 1 || level > LevelManagerLock::kLevels)
        throw FieldError("level " + std::to_string(level) + " is outside 1 ... " +
                         std::to_string(LevelManagerLock::kLevels));
    level_ = level;
}

void LevelButton::LoadLevel() {
    if (scene.empty()) {
        GetWorld().log().Warningf("Level {} on '{}' has no scene to load", level_,
                                  gameObject().name());
        return;
    }
    GetWorld().sceneManager().LoadScene(scene);
}

}  // namespace vx::game
