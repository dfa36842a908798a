// DrawPlayerName: a player's nickname over its head, with a health bar of one pixel a point;
// the network controller shows it only over teammates' copies.
#pragma once

#include <string>

#include "platform/engine/Assets.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace vx::game {

class DrawPlayerName : public Component {
public:
    static constexpr float kMaxLift = 50;  // pixels

    Ref<Transform> positionDisplay;  // absent: this object
    Texture hpLine;                  // the bar's fill
    bool showHealth = true;          // false: the name alone
    std::string playerName;

    void Update() override;
    void OnGUI() override;
};

}  // namespace vx::game
