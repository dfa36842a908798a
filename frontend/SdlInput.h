// SdlInput: the window's keyboard, mouse and touch events turned into the game's input frame.
#pragma once

#include <bitset>
#include <string>

#include <SDL2/SDL_events.h>
#include <glm/vec2.hpp>

#include "PointerTarget.h"
#include "TouchControls.h"
#include "platform/input/InputSource.h"

namespace vx {

// The game's key for an SDL scancode, or KeyCode::None for keys the game has no name for.
KeyCode KeyFromScancode(SDL_Scancode code);
// Letters, digits, space and punctuation: keys that type into a focused field.
bool TypesText(KeyCode key);

class SdlInput : public InputSource {
public:
    // Feed every polled event; `ui` (may be null) gets pointer presses and text first.
    void HandleEvent(const SDL_Event& event, PointerTarget* ui);
    void Sample(InputFrame& frame) override;

    // Events come in window units; the game and the UI count drawable pixels (HiDPI differs).
    void SetWindowSize(int width, int height, int drawableWidth, int drawableHeight);
    // While locked, relative mouse motion becomes "Mouse X" / "Mouse Y".
    void SetCursorLocked(bool locked) { cursorLocked_ = locked; }
    TouchControls& touch() { return touch_; }
    // On-screen controls take mouse presses and fingers when shown.
    bool touchControlsShown = false;
    // "Mouse X" / "Mouse Y" per pixel of relative motion.
    float mouseSensitivity = 0.1f;

private:
    using KeySet = std::bitset<static_cast<size_t>(KeyCode::Count)>;
    void SetKey(KeyCode key, bool down);
    void OnPointerDown(int pointer, glm::vec2 at, int button, PointerTarget* ui);
    void OnPointerUp(int pointer, glm::vec2 at, int button, PointerTarget* ui);
    glm::vec2 FingerToPixels(float x, float y) const { return {x * size_.x, y * size_.y}; }
    glm::vec2 ToPixels(float x, float y) const { return glm::vec2(x, y) * pixelRatio_; }

    KeySet held_;
    KeySet tapped_;  // went down since the last sample, so a press within one frame still counts
    glm::vec2 mouse_{0};
    glm::vec2 relative_{0};
    glm::vec2 scroll_{0};
    std::string typed_;
    glm::vec2 size_{1280, 720};  // drawable pixels
    glm::vec2 pixelRatio_{1, 1};
    bool cursorLocked_ = false;
    bool uiHoldsMouse_ = false;
    TouchControls touch_;
};

}  // namespace vx
