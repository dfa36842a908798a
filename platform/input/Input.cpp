// Input: merging sources and computing this frame's edges.
#include "Input.h"

#include <algorithm>

namespace vx {

// Merges the registered sources into one frame of input and keeps the frame before it, so that
// press and release edges come from comparing the two. BeginFrame must run once per frame: a
// second call would make the current state the previous one and lose the edges. Sources are raw
// pointers that are not owned here, so each must be removed before it is destroyed.
void Input::AddSource(InputSource* source) {
    if (source && std::find(sources_.begin(), sources_.end(), source) == sources_.end())
        sources_.push_back(source);
}

void Input::RemoveSource(InputSource* source) {
    std::erase(sources_, source);
}

void Input::BeginFrame() {
    // Sources add to the frame, so it is reset before sampling; only the pointer position carries
    // over, for frames in which no source reports one.
    previous_ = std::move(current_);
    current_ = InputFrame{};
    current_.mousePosition = previous_.mousePosition;
    for (InputSource* s : sources_) s->Sample(current_);
}

float Input::GetAxis(std::string_view name) const {
    if (name == "Mouse ScrollWheel") {
        auto it = current_.axes.find(name);
        // An axis entry set by a source wins over the raw scroll value.
        return it != current_.axes.end() ? it->second : current_.scroll.y;
    }
    auto it = current_.axes.find(name);
    return it == current_.axes.end() ? 0.0f : it->second;
}

bool Input::GetTouchButton(std::string_view name) const {
    auto it = current_.touchButtons.find(name);
    return it != current_.touchButtons.end() && it->second.pressed;
}

bool Input::GetTouchButtonDown(std::string_view name) const {
    auto prev = previous_.touchButtons.find(name);
    bool was = prev != previous_.touchButtons.end() && prev->second.pressed;
    return GetTouchButton(name) && !was;
}

glm::vec2 Input::TouchButtonPosition(std::string_view name) const {
    auto it = current_.touchButtons.find(name);
    return it == current_.touchButtons.end() ? glm::vec2(0) : it->second.position;
}

void ScriptedInput::Sample(InputFrame& frame) {
    frame.keys |= frame_.keys;
    for (KeyCode k : taps_) frame.keys.set(static_cast<size_t>(k));
    // A tap is merged into one frame only, so the next frame sees the key go up unless it is also
    // held.
    taps_.clear();
    for (auto& [name, v] : frame_.axes) frame.axes[name] = v;
    frame.mousePosition = frame_.mousePosition;
    frame.scroll += pendingScroll_;
    pendingScroll_ = {0, 0};
    frame.typed += pendingText_;
    pendingText_.clear();
    for (auto& [name, b] : frame_.touchButtons) frame.touchButtons[name] = b;
}

}  // namespace vx
