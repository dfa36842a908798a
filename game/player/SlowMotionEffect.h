// SlowMotionEffect: the Q key halves time, the pitch of every sound and the physics step.
#pragma once

#include <vector>

#include "platform/engine/Component.h"

namespace vx {
class AudioSource;
}

namespace vx::game {

class SlowMotionEffect : public Component {
public:
    bool slowMotion = false;
    float slowTimeTo = 0.5f;
    std::vector<Ref<AudioSource>> audios;

    void Update() override;
    void OnGUI() override;
    void OnDestroy() override;

private:
    void Apply(float scale, float pitch, float step);
};

}  // namespace vx::game
