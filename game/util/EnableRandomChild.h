// EnableRandomChild: activates one of its object's children when created.
#pragma once

#include "platform/engine/Component.h"

namespace vx::game {

class EnableRandomChild : public vx::Component {
public:
    void Awake() override;
};

}  // namespace vx::game
