// AnimationSpeed: the movement kind's multiplier.
#include "AnimationSpeed.h"

namespace vx::game {

// Matches the kind's exact, case-sensitive name and hands back the member's address, so later
// changes to the multiplier show through it.
const float* AnimationSpeed::SpeedFor(std::string_view animType) const {
    if (animType == "Walking") return &walkSpeed;
    if (animType == "Running") return &runSpeed;
    if (animType == "Crouch") return &crouchSpeed;
    if (animType == "Prone") return &proneSpeed;
    return nullptr;
}

}  // namespace vx::game
