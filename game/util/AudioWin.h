// AudioWin: plays the win jingle on its object's audio source when the scene starts.
#pragma once

#include "platform/engine/Assets.h"
#include "platform/engine/Component.h"

namespace vx::game {

class AudioWin : public vx::Component {
public:
    vx::AudioClip audioWin;

    void Start() override;
};

}  // namespace vx::game
