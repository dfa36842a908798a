// SpawnProtection: an invisible wall around a team's spawn area that flashes when shot; the
// players who may pass are made to ignore it by their network controller.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace vx::game {

class SpawnProtection : public Component {
public:
    std::string Team;                       // the team whose spawn area this is
    Color ProtectionColor{1, 0, 0, 1};      // flash colour
    Color current{1, 0, 0, 0};              // shown now

    void Start() override;
    void Update() override;
    // Shows the flash colour at full strength; it fades in 0.2 s.
    void GetHit();

private:
    void Show();
};

}  // namespace vx::game
