// DestroyAfterGD: destroys its object `destroyAfter` seconds after its first frame.
#pragma once

#include "platform/engine/Component.h"

namespace vx::game {

class DestroyAfterGD : public vx::Component {
public:
    float destroyAfter = 15;  // seconds

    void Start() override;
};

}  // namespace vx::game
