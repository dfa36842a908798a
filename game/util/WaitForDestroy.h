// WaitForDestroy: removes a networked object `lifeTime` seconds after it starts: on every client
// through the owner, or locally when there is no room or no network view.
#pragma once

#include "platform/engine/Component.h"

namespace vx::game {

class WaitForDestroy : public vx::Component {
public:
    float lifeTime = 2;   // seconds
    bool escape = false;  // true: destroy locally, the room is not involved

    void Awake() override;
    void Start() override;

private:
    vx::Sequence DestroyForAll();
};

}  // namespace vx::game
