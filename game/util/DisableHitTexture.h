// DisableHitTexture: a hit flash that hides itself `lifeTime` seconds after each time it shows.
#pragma once

#include "platform/engine/Component.h"

namespace vx::game {

class DisableHitTexture : public vx::Component {
public:
    float lifeTime = 0.2f;  // seconds

    void OnEnable() override;

private:
    vx::Sequence HideLater();
};

}  // namespace vx::game
