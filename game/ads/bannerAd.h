// bannerAd: shows a smart banner at the bottom while its scene is open.
#pragma once

#include "platform/engine/Component.h"

namespace vx::game {

class bannerAd : public vx::Component {
public:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace vx::game
