// MagazineScript: an ejected magazine or shell: pushed out once, clatters, then goes.
#pragma once

#include "platform/engine/Component.h"

namespace vx {
class AudioSource;
}

namespace vx::game {

class MagazineScript : public Component {
public:
    float despawnTimer = 15;  // seconds
    float ejectForce = 0;
    Ref<AudioSource> impactSound;

    void Awake() override;
    void Start() override;
    void OnCollisionEnter(const Collision& collision) override;

private:
    Sequence Despawn();
};

}  // namespace vx::game
