// AnimationStateBehaviour: a component told when a clip of the animation player above it starts.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace vx {

class Animation;
class AnimationState;

class AnimationStateBehaviour : public Component {
public:
    std::string state;  // the clip this behaviour belongs to; empty: every clip

    // Called when the clip starts playing (from a stop, not on every loop).
    virtual void OnStateEnter(Animation& animation, AnimationState& entered) {}
};

}  // namespace vx
