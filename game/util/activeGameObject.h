// activeGameObject: activates `timerobject` `time` seconds after the scene starts.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace vx {
class GameObject;
}

namespace vx::game {

class activeGameObject : public vx::Component {
public:
    vx::Ref<vx::GameObject> timerobject;
    float time = 1.001f;  // seconds

    void Start() override;

private:
    vx::Sequence ActivateLater();
};

}  // namespace vx::game
