// GridLayoutGroup: cell positions from the child's place in the list.
#include "GridLayoutGroup.h"

#include <algorithm>

#include "RectTransform.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace vx {

// Pins each child rectangle to its parent's top left corner and places it by its running number,
// row by row.
void GridLayoutGroup::Arrange() {
    int columns = std::max(constraintCount, 1);
    int k = 0;
    for (Transform* child : transform().children()) {
        auto* rt = child->gameObject().GetComponent<RectTransform>();
        if (!rt) continue;
        // With 3 columns, k = 4 lands in column 1, row 1; children without a RectTransform use up
        // no cell.
        Vector2 cell{static_cast<float>(k % columns), static_cast<float>(k / columns)};
        rt->anchorMin = rt->anchorMax = rt->pivot = Vector2(0, 0);
        rt->sizeDelta = cellSize;
        rt->anchoredPosition = padding + cell * (cellSize + spacing);
        ++k;
    }
}

}  // namespace vx
