// InputSource: where a frame's raw input comes from (the window, a script, an autopilot).
#pragma once

#include <bitset>
#include <map>
#include <string>

#include <glm/vec2.hpp>

#include "KeyCode.h"

namespace vx {

struct TouchButtonState {
    bool pressed = false;
    glm::vec2 position{0};  // screen pixels of the touch that presses it
};

// Everything one frame of input holds; sources overwrite or add to it.
struct InputFrame {
    std::bitset<static_cast<size_t>(KeyCode::Count)> keys;
    std::map<std::string, float, std::less<>> axes;  // "Horizontal", "Vertical", "Mouse X", ...
    glm::vec2 mousePosition{0};
    glm::vec2 scroll{0};
    std::map<std::string, TouchButtonState, std::less<>> touchButtons;
    std::string typed;  // text typed this frame
};

class InputSource {
public:
    virtual ~InputSource() = default;
    // Fills `frame` for the frame that is starting.
    virtual void Sample(InputFrame& frame) = 0;
};

}  // namespace vx
