// TouchLayout: tells every TouchPlace of its tree when touch controls come or go.
#pragma once

#include "platform/engine/Component.h"

namespace vx::game {

// One check a frame for the whole HUD; the places themselves only look when they are enabled.
class TouchLayout : public Component {
public:
    void Update() override;

private:
    bool touch_ = false;
};

}  // namespace vx::game
