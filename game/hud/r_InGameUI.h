// r_InGameUI: the local player's kills against the room's kill limit.
#pragma once

#include <optional>
#include <string>

#include "platform/engine/Component.h"

namespace vx {
class Text;
}

namespace vx::game {

class r_InGameUI : public Component {
public:
    Ref<Text> m_KillsTargetText;

    // "Kills (7/20)"; before the first kill property "Kills (0 / 20)".
    static std::string KillsLine(std::optional<int> kills, const std::string& roundKills);

    void FixedUpdate() override;
};

}  // namespace vx::game
