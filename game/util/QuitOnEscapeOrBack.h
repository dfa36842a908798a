// QuitOnEscapeOrBack: quits when Escape (the system back button) goes down.
#pragma once

#include "platform/engine/Component.h"

class QuitOnEscapeOrBack : public vx::Component {
public:
    void Update() override;
};
