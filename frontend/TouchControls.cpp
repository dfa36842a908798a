// TouchControls: hit testing, drags and what each control produces.
#include "TouchControls.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/engine/PreferenceStore.h"

namespace vx {

// Tracks which pointer holds which on-screen control and turns that into touch buttons, keys and
// axes. PointerDown captures the control under the pointer, PointerMove updates the capture and
// PointerUp ends it; the stick is recomputed after each change, and Sample writes the result to
// the frame. Captures and defaults refer to controls by index, so the control list must keep its
// order and size. SetScreenSize sets the scale that hit testing and drawing share.
TouchControls::TouchControls() : controls_(DefaultLayout()), defaults_(controls_) {}

std::vector<TouchControl> TouchControls::DefaultLayout() {
    // Left thumb moves, right thumb looks and acts; the buttons sit around the fire button.
    return {
        {"MoveStick", TouchKind::Stick, {-470, -190}, 120, KeyCode::None, ""},
        {"LookArea", TouchKind::Look, {320, 60}, 320, KeyCode::None, ""},
        {"Fire", TouchKind::Button, {520, -180}, 70, KeyCode::Mouse0, "FIRE"},
        {"Aim", TouchKind::Button, {380, -270}, 45, KeyCode::Mouse1, "AIM"},
        {"Jump", TouchKind::Button, {580, -40}, 45, KeyCode::Space, "JUMP"},
        {"Crouch", TouchKind::Button, {420, -120}, 40, KeyCode::C, "CROUCH"},
        {"Prone", TouchKind::Button, {320, -190}, 40, KeyCode::LeftControl, "PRONE"},
        {"Reload", TouchKind::Button, {600, 60}, 40, KeyCode::R, "RELOAD"},
        {"SwitchWeapon", TouchKind::Button, {600, 160}, 40, KeyCode::M, "SWITCH"},
        {"Pause", TouchKind::Button, {590, 310}, 35, KeyCode::Tab, "II"},
    };
}

void TouchControls::LoadLayout(const PreferenceStore& prefs) {
    for (size_t i = 0; i < controls_.size(); ++i) {
        TouchControl& c = controls_[i];
        // Starting from the default lets a control whose saved keys were removed return to its
        // place.
        c.position = defaults_[i].position;
        if (prefs.HasKey(c.name + "X"))
            c.position = {prefs.GetFloat(c.name + "X"), prefs.GetFloat(c.name + "Y")};
    }
}

void TouchControls::SetScreenSize(int width, int height) {
    screen_ = {std::max(width, 1), std::max(height, 1)};
    // Only the height sets the scale: at 1080 it is 1.5, so a radius of 70 becomes 105 pixels.
    scale_ = screen_.y / kReferenceHeight;
}

// Layout y points up and window y down, hence the minus. At 1280 x 720 the fire button at (520,
// -180) is centred on (1160, 540).
glm::vec2 TouchControls::ScreenCenter(const TouchControl& c) const {
    return {screen_.x * 0.5f + c.position.x * scale_, screen_.y * 0.5f - c.position.y * scale_};
}

std::optional<size_t> TouchControls::HitTest(glm::vec2 at) const {
    // Buttons and the stick win over the look area, which only takes what lands nowhere else.
    std::optional<size_t> look;
    for (size_t i = 0; i < controls_.size(); ++i) {
        const TouchControl& c = controls_[i];
        bool inside = glm::distance(at, ScreenCenter(c)) <= ScreenRadius(c);
        if (c.kind == TouchKind::Look) {
            if (inside && !look) look = i;
            continue;
        }
        // Where buttons overlap, the one earlier in the list wins.
        if (inside) return i;
    }
    return look;
}

bool TouchControls::PointerDown(int pointer, glm::vec2 at) {
    auto hit = HitTest(at);
    if (!hit) return false;
    // Both positions start at the press, so touching the look area does not turn the view until
    // the pointer moves.
    captures_[pointer] = {*hit, at, at};
    UpdateStick();
    return true;
}

void TouchControls::PointerMove(int pointer, glm::vec2 at) {
    auto it = captures_.find(pointer);
    if (it == captures_.end()) return;
    it->second.at = at;
    UpdateStick();
}

void TouchControls::PointerUp(int pointer) {
    captures_.erase(pointer);
    UpdateStick();
}

void TouchControls::UpdateStick() {
    stick_ = {0, 0};
    for (auto& [id, cap] : captures_) {
        const TouchControl& c = controls_[cap.control];
        if (c.kind != TouchKind::Stick) continue;
        // Measured in radii: at scale 1, 60 pixels to the right on the 120 pixel stick gives 0.5.
        glm::vec2 offset = (cap.at - ScreenCenter(c)) / ScreenRadius(c);
        offset.y = -offset.y;  // up on screen is forward
        float length = glm::length(offset);
        // Past the rim only the direction counts: (1.2, 1.6) has length 2 and becomes (0.6, 0.8).
        if (length > 1) offset /= length;
        stick_ = length < stickDeadZone ? glm::vec2(0) : offset;
    }
}

std::vector<UiRect> TouchControls::CoveredAreas() const {
    std::vector<UiRect> out;
    for (const TouchControl& c : controls_) {
        if (c.kind == TouchKind::Look) continue;
        glm::vec2 centre = ScreenCenter(c);
        float r = ScreenRadius(c);
        out.push_back({centre.x - r, centre.y - r, 2 * r, 2 * r});
    }
    return out;
}

bool TouchControls::Pressed(const std::string& name) const {
    for (auto& [id, cap] : captures_)
        if (controls_[cap.control].name == name) return true;
    return false;
}

void TouchControls::Sample(InputFrame& frame) {
    glm::vec2 look{0};
    // Every control is first reported as up, so a released one does not keep an old state in the
    // frame.
    for (const TouchControl& c : controls_) frame.touchButtons[c.name] = {false, {0, 0}};
    for (auto& [id, cap] : captures_) {
        const TouchControl& c = controls_[cap.control];
        // Touch positions follow the input layer's convention: pixels from the bottom left.
        frame.touchButtons[c.name] = {true, {cap.at.x, screen_.y - cap.at.y}};
        if (c.kind == TouchKind::Button && c.key != KeyCode::None)
            frame.keys.set(static_cast<size_t>(c.key));
        if (c.kind == TouchKind::Look) {
            // Dividing by the scale makes a drag turn the view equally at any resolution: 30
            // pixels at scale 1.5 count as 20 layout pixels.
            look += (cap.at - cap.lastSampled) / scale_;
            cap.lastSampled = cap.at;
        }
    }
    auto add = [&](const char* axis, float v) {
        if (v != 0) frame.axes[axis] = std::clamp(frame.axes[axis] + v, -1.0f, 1.0f);
    };
    add("Horizontal", stick_.x);
    add("Vertical", stick_.y);
    if (look.x != 0) frame.axes["Mouse X"] += look.x * lookSpeed;
    if (look.y != 0) frame.axes["Mouse Y"] -= look.y * lookSpeed;
}

}  // namespace vx
