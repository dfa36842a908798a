// HeadLookController: turns the third-person model's head and upper spine toward the point the
// player looks at, within limits and smoothly; a copy's look target follows its owner's stream.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace vx::game {

class HeadLookController : public Component {
public:
    Ref<Transform> target;  // the look target; absent: the root's "CameraMount"
    float smoothing = 10;   // per second: how fast the head closes on the aim

    float pitch = 0, yaw = 0;  // degrees, as applied now (pitch down positive)

    void Start() override;
    void LateUpdate() override;
};

}  // namespace vx::game
