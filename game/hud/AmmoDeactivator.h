// AmmoDeactivator: hides a grenade launcher's grenade models while it holds none.
#pragma once

#include <vector>

#include "platform/engine/Component.h"

namespace vx::game {

class WeaponScript;

class AmmoDeactivator : public Component {
public:
    std::vector<Ref<GameObject>> objectsToDeactivate;
    Ref<WeaponScript> weapScript;

    void Awake() override;
    void FixedUpdate() override;
};

}  // namespace vx::game
