// DestroyOnMobile: removes its own object, which the mobile build must not show.
#pragma once

#include "platform/engine/Component.h"

namespace vx::game {

class DestroyOnMobile : public vx::Component {
public:
    void Start() override;
};

}  // namespace vx::game
