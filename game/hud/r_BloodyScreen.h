// r_BloodyScreen: the full-screen blood overlay that flashes on a hit and fades in a second.
#pragma once

#include "platform/engine/Component.h"

namespace vx {
class RawImage;
}

namespace vx::game {

class r_BloodyScreen : public Component {
public:
    float m_Alpha = 0;
    Ref<RawImage> m_BloodyScreen;

    static r_BloodyScreen* instance(World& world);

    void OnHit();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace vx::game
