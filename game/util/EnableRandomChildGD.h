// EnableRandomChildGD: activates one child of each of several roots when created.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace vx {
class Transform;
}

namespace vx::game {

class EnableRandomChildGD : public vx::Component {
public:
    std::vector<vx::Ref<vx::Transform>> rootTransforms;  // empty: its own object

    void Awake() override;
};

}  // namespace vx::game
