// MovingPlatform: carries a kinematic body back and forth between its start and an offset, on
// physics steps, so riders and pushed bodies meet a moving surface.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace vx {

class MovingPlatform : public Component {
public:
    Vector3 offset{0, 0, 4};  // units from the start to the far end
    float period = 4;         // seconds for a full there-and-back
    float phase = 0;          // seconds into the cycle at start

    void Start() override;
    void FixedUpdate() override;
    // Where the platform stands `seconds` into its cycle.
    Vector3 PositionAt(double seconds) const;

private:
    Vector3 start_{0};
    double elapsed_ = 0;
};

}  // namespace vx
