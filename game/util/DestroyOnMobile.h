// DestroyOnMobile: removes its own object, which the mobile build must not show.
#pragma once

#include "platform/engine/Component.h"

class DestroyOnMobile : public vx::Component {
public:
    void Start() override;
};
