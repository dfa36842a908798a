// UiRect: a screen rectangle in pixels, origin at the top left, y growing downwards.
#pragma once

#include "platform/engine/Math.h"

namespace vx {

struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 center() const { return {x + width / 2, y + height / 2}; }
    // Edges on the left and top belong to the rectangle, those on the right and bottom do not.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < xMax() && p.y >= y && p.y < yMax(); }
    friend bool operator==(const UiRect&, const UiRect&) = default;
};

}  // namespace vx
