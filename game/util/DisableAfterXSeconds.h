// DisableAfterXSeconds: what the V1, V3 and V4 variants share: deactivate the object `lifeTime`
// seconds after its first frame update in each period of activity.
#pragma once

#include "platform/engine/Component.h"

namespace vx::game {

class DisableAfterXSeconds : public vx::Component {
public:
    float lifeTime;  // seconds

    void Update() override;
    void OnDisable() override { armed_ = false; }

protected:
    explicit DisableAfterXSeconds(float defaultLifeTime) : lifeTime(defaultLifeTime) {}

private:
    vx::Sequence DisableLater();
    // One timer per period of activity: the timer ends with the object anyway, so starting
    // another one every frame would only pile up sequences that all do the same thing.
    bool armed_ = false;
};

}  // namespace vx::game
