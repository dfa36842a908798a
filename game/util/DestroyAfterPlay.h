// DestroyAfterPlay: removes its sound object once the clip has played, plus a short margin.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace vx {
class AudioSource;
}

namespace vx::game {

class DestroyAfterPlay : public vx::Component {
public:
    static constexpr float kMargin = 0.1f;  // seconds after the clip's end

    vx::Ref<vx::AudioSource> source;

    void Start() override;

private:
    vx::Sequence DestroyLater(float seconds);
};

}  // namespace vx::game
