// PlaySoundScript: plays `soundClip` once at the main camera when its animation state starts.
#pragma once

#include "platform/engine/Assets.h"
#include "platform/media/AnimationStateBehaviour.h"

namespace vx::game {

class PlaySoundScript : public vx::AnimationStateBehaviour {
public:
    vx::AudioClip soundClip;

    void OnStateEnter(vx::Animation& animation, vx::AnimationState& entered) override;
};

}  // namespace vx::game
