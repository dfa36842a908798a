// TouchControls: the on-screen move stick, look area and buttons, pressed by mouse or fingers.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input/InputSource.h"
#include "platform/input/KeyCode.h"
#include "platform/ui/UiRect.h"

namespace vx {

class PreferenceStore;

enum class TouchKind { Stick, Look, Button };

struct TouchControl {
    std::string name;  // also the touch button's name and its layout keys' prefix
    TouchKind kind = TouchKind::Button;
    glm::vec2 position;  // layout pixels from the screen centre, y up (a 1280 x 720 reference)
    float radius = 40;   // layout pixels
    KeyCode key = KeyCode::None;  // the key a button holds while pressed
    std::string label;
};

class TouchControls {
public:
    static constexpr float kReferenceHeight = 720;

    TouchControls();
    static std::vector<TouchControl> DefaultLayout();
    // Moved controls keep their place under name + "X" / name + "Y"; a control without keys
    // (never moved, or reset) sits at its layout place. Cheap enough to call every frame, so a
    // drag in the settings screen shows at once.
    void LoadLayout(const PreferenceStore& prefs);
    void SetScreenSize(int width, int height);

    // Pointers use window pixels, top-left origin. Down returns whether a control took it.
    bool PointerDown(int pointer, glm::vec2 at);
    void PointerMove(int pointer, glm::vec2 at);
    void PointerUp(int pointer);
    bool Holds(int pointer) const { return captures_.contains(pointer); }

    // Writes this frame's touch buttons, axes and keys; the look drag is consumed.
    void Sample(InputFrame& frame);

    const std::vector<TouchControl>& controls() const { return controls_; }
    glm::vec2 ScreenCenter(const TouchControl& c) const;  // window pixels, top-left origin
    float ScreenRadius(const TouchControl& c) const { return c.radius * scale_; }
    bool Pressed(const std::string& name) const;
    // The square around each control a thumb presses (the look area, which takes only what
    // lands elsewhere, is left out), in window pixels from the top left.
    std::vector<UiRect> CoveredAreas() const;
    glm::vec2 StickValue() const { return stick_; }

    // Dead zone of the move stick, as a part of its radius.
    float stickDeadZone = 0.12f;
    // "Mouse X" / "Mouse Y" per layout pixel dragged on the look area.
    float lookSpeed = 0.08f;

private:
    struct Capture {
        size_t control;
        glm::vec2 at;
        glm::vec2 lastSampled;
    };
    std::optional<size_t> HitTest(glm::vec2 at) const;
    void UpdateStick();

    std::vector<TouchControl> controls_;
    std::vector<TouchControl> defaults_;
    std::map<int, Capture> captures_;
    glm::vec2 screen_{1280, 720};
    float scale_ = 1;
    glm::vec2 stick_{0};
};

}  // namespace vx
