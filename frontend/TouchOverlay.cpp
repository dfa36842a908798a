// TouchOverlay: translucent circles with labels; pressed controls light up.
#include "TouchOverlay.h"

#include <imgui.h>

#include "TouchControls.h"

namespace vx {

// Draws the stick and buttons into an ImGui draw list from the state TouchControls holds, changing
// none of it. Positions and radii come from the same functions hit testing uses, so each circle
// shows exactly the area that responds.
void DrawTouchControls(ImDrawList& list, ImFont* font, const TouchControls& touch) {
    for (const TouchControl& c : touch.controls()) {
        if (c.kind == TouchKind::Look) continue;  // the look area is the open screen
        glm::vec2 centre = touch.ScreenCenter(c);
        float r = touch.ScreenRadius(c);
        bool pressed = touch.Pressed(c.name);
        ImVec2 at(centre.x, centre.y);
        list.AddCircleFilled(at, r, pressed ? IM_COL32(255, 255, 255, 110) : IM_COL32(0, 0, 0, 70),
                             40);
        list.AddCircle(at, r, IM_COL32(255, 255, 255, 160), 40, 2.0f);
        if (c.kind == TouchKind::Stick) {
            // Stick y points up, so it is flipped back for the screen. At full tilt the knob's
            // centre reaches the rim.
            glm::vec2 knob = centre + glm::vec2(touch.StickValue().x, -touch.StickValue().y) * r;
            list.AddCircleFilled(ImVec2(knob.x, knob.y), r * 0.4f, IM_COL32(255, 255, 255, 140),
                                 32);
            continue;
        }
        if (!font || c.label.empty()) continue;
        float size = r * 0.42f;
        // The huge width limit keeps the label on one line, and half its measured size centres it.
        ImVec2 text = font->CalcTextSizeA(size, 1e9f, 0, c.label.c_str());
        list.AddText(font, size, ImVec2(at.x - text.x / 2, at.y - text.y / 2),
                     IM_COL32(255, 255, 255, 230), c.label.c_str());
    }
}

}  // namespace vx
