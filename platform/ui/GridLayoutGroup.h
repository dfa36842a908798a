// GridLayoutGroup: lays its children's rectangles out in rows of equal cells, left to right and
// top to bottom, so content lists cells instead of placing each one.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace vx {

class GridLayoutGroup : public Component {
public:
    Vector2 cellSize{100, 100};  // layout units
    Vector2 spacing{0, 0};       // gap between cells, layout units
    Vector2 padding{0, 0};       // the first cell's offset from the top left, layout units
    int constraintCount = 1;     // cells per row

    // Places every child that has a RectTransform, in child order.
    void Arrange();
    // Shown again (or first shown): children may have come or gone while hidden.
    void OnEnable() override { Arrange(); }
};

}  // namespace vx
