// Input: the touch-input layer: virtual axes, keys and mouse buttons held and pressed this frame,
// touch buttons, scroll and cursor lock.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "InputSource.h"
#include "KeyCode.h"

namespace vx {

class Input {
public:
    // Sources are sampled in order each frame; later ones add to what earlier ones set.
    void AddSource(InputSource* source);
    void RemoveSource(InputSource* source);
    // Called by the World at the start of a frame.
    void BeginFrame();

    bool GetKey(KeyCode key) const { return Held(current_, key); }
    bool GetKeyDown(KeyCode key) const { return Held(current_, key) && !Held(previous_, key); }
    bool GetKeyUp(KeyCode key) const { return !Held(current_, key) && Held(previous_, key); }
    bool GetMouseButton(int button) const { return GetKey(MouseKey(button)); }
    bool GetMouseButtonDown(int button) const { return GetKeyDown(MouseKey(button)); }
    bool GetMouseButtonUp(int button) const { return GetKeyUp(MouseKey(button)); }
    bool anyKey() const { return current_.keys.any(); }
    bool anyKeyDown() const { return (current_.keys & ~previous_.keys).any(); }

    // -1..1 for the movement axes; "Mouse ScrollWheel" is the wheel's vertical step.
    float GetAxis(std::string_view name) const;
    float GetAxisRaw(std::string_view name) const { return GetAxis(name); }

    bool GetTouchButton(std::string_view name) const;
    bool GetTouchButtonDown(std::string_view name) const;
    glm::vec2 TouchButtonPosition(std::string_view name) const;

    glm::vec2 mousePosition() const { return current_.mousePosition; }
    glm::vec2 mouseScrollDelta() const { return current_.scroll; }
    const std::string& inputString() const { return current_.typed; }

    bool cursorLocked() const { return cursorLocked_; }
    void SetCursorLocked(bool locked) { cursorLocked_ = locked; }
    bool cursorVisible = true;

private:
    static KeyCode MouseKey(int b) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + b);
    }
    static bool Held(const InputFrame& f, KeyCode k) {
        auto i = static_cast<size_t>(k);
        return i < f.keys.size() && f.keys.test(i);
    }

    std::vector<InputSource*> sources_;
    InputFrame current_, previous_;
    bool cursorLocked_ = false;
};

// A source driven by code: tests press keys, move axes and touch buttons frame by frame.
class ScriptedInput : public InputSource {
public:
    void Press(KeyCode key) { frame_.keys.set(static_cast<size_t>(key)); }
    void Release(KeyCode key) { frame_.keys.reset(static_cast<size_t>(key)); }
    // Held for the next frame only.
    void Tap(KeyCode key) { taps_.push_back(key); }
    void SetAxis(const std::string& name, float value) { frame_.axes[name] = value; }
    void SetMousePosition(glm::vec2 p) { frame_.mousePosition = p; }
    void Scroll(glm::vec2 delta) { pendingScroll_ += delta; }
    void Type(const std::string& text) { pendingText_ += text; }
    void SetTouchButton(const std::string& name, bool pressed, glm::vec2 position = {0, 0}) {
        frame_.touchButtons[name] = {pressed, position};
    }
    void ReleaseAll() { frame_ = {}; }
    void Sample(InputFrame& frame) override;

private:
    InputFrame frame_;
    std::vector<KeyCode> taps_;
    glm::vec2 pendingScroll_{0};
    std::string pendingText_;
};

}  // namespace vx
