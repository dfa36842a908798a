// Flashlight: a light the G key turns on and off.
#pragma once

#include "platform/engine/Assets.h"
#include "platform/engine/Component.h"

namespace vx {
class Light;
}

namespace vx::game {

class Flashlight : public Component {
public:
    bool turnOn = false;
    Ref<Light> flashLight;
    AudioClip OnOffAudio;

    void Start() override;
    void Update() override;
};

}  // namespace vx::game
