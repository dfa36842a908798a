// UpbannerAd: makes sure no banner outlives its scene; shows none itself.
#pragma once

#include "platform/engine/Component.h"

namespace vx::game {

class UpbannerAd : public vx::Component {
public:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace vx::game
