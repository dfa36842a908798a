// DisableDestroyGdByName: keeps the scene objects "Break", "Race", "SkipButton" and "Handle"
// hidden, looking them up by name every frame.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace vx {
class GameObject;
}

namespace vx::game {

class DisableDestroyGdByName : public vx::Component {
public:
    // The objects as last found; they are looked up again every frame.
    vx::Ref<vx::GameObject> race, xbreak, SkipButton, Handlez;

    void Update() override;
};

}  // namespace vx::game
