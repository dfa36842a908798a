// RectTransform: a widget's rectangle relative to its parent's, anchored and pivoted.
#pragma once

#include "UiRect.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace vx {

class Canvas;

// Layout units have their origin at the parent's top left and y growing downwards: an anchor
// of (0, 0) is the parent's top-left corner, (1, 1) its bottom-right corner.
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};     // layout units added to the anchors' span
    Vector2 anchoredPosition{0, 0};  // pivot offset from the anchor point, layout units

    // The rectangle in screen pixels for a screen of `screenSize`, walking the parent chain up
    // to the nearest Canvas (which fills the screen). Without a Canvas the scale is 1.
    UiRect ScreenRect(Vector2 screenSize) const;
    // The same inside an explicit parent rectangle, in layout units (no scaling).
    UiRect RectIn(const UiRect& parent) const;

    // The nearest Canvas on this object or above it, or null.
    Canvas* FindCanvas() const;
};

}  // namespace vx
