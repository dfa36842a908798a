// DestroyMobileControl: removes another object that the mobile build must not show.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace vx {
class GameObject;
}

namespace vx::game {

class DestroyMobileControl : public vx::Component {
public:
    vx::Ref<vx::GameObject> onMobileToDestroy;

    void Start() override;
};

}  // namespace vx::game
