// QuitOnEscapeOrBack: quits when Escape (the system back button) goes down.
#pragma once

#include "platform/engine/Component.h"

namespace vx::game {

class QuitOnEscapeOrBack : public vx::Component {
public:
    void Update() override;
};

}  // namespace vx::game
