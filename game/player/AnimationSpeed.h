// AnimationSpeed: playback speeds of a copy's body clip by movement kind.
#pragma once

#include <string_view>

#include "platform/engine/Component.h"

namespace vx::game {

class AnimationSpeed : public Component {
public:
    float walkSpeed = 1;  // multipliers of the clip's own rate
    float runSpeed = 1;
    float crouchSpeed = 1;
    float proneSpeed = 1;

    // The speed for "Walking", "Running", "Crouch" or "Prone"; null for any other kind, whose
    // clip keeps the speed it has.
    const float* SpeedFor(std::string_view animType) const;
};

}  // namespace vx::game
