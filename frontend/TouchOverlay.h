// TouchOverlay: draws the on-screen touch controls.
#pragma once

struct ImDrawList;
struct ImFont;

namespace vx {

class TouchControls;

void DrawTouchControls(ImDrawList& list, ImFont* font, const TouchControls& touch);

}  // namespace vx
