// LevelButton: one button of the level select: which level it is and the scene it loads.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace vx::game {

class LevelButton : public Component {
public:
    static void DescribeMessages(MessageTable& t);

    std::string scene;  // the level's scene, loaded when the button is pressed

    int level() const { return level_; }
    // 1 ... LevelManagerLock::kLevels; anything else is a broken screen and refused.
    void SetLevel(int level);

    // The button's click: load the level's scene (the button refuses clicks while locked).
    void LoadLevel();

private:
    int level_ = 1;
};

}  // namespace vx::game
