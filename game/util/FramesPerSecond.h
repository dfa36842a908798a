// FramesPerSecond: a frame-rate counter averaged over `updateInterval`, drawn at the top right.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/ui/GuiStyle.h"

namespace vx::game {

class FramesPerSecond : public vx::Component {
public:
    vx::GuiStyle guiStyle;
    float updateInterval = 0.5f;  // seconds
    float accum = 0;              // sum of frame rates since the last display
    int frames = 0;               // frames since the last display
    float timeleft = 0;           // seconds until the next display
    std::string fps;

    void Start() override;
    void Update() override;
    void OnGUI() override;
};

}  // namespace vx::game
