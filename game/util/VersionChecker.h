// VersionChecker: publishes the build's version number and its update popup.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace vx {
class GameObject;
}

namespace vx::game {

class VersionChecker : public vx::Component {
public:
    int currentVersion = 1;
    vx::Ref<vx::GameObject> popup;

    // The published `instance` of a World, or null.
    static VersionChecker* instance(vx::World& world);

    void Awake() override;
};

}  // namespace vx::game
