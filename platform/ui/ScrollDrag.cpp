// ScrollDrag: the pointer's travel since the press, in rows of the list's window.
#include "ScrollDrag.h"

#include "ScrollRect.h"

namespace vx {

void ScrollDrag::OnPointerDown(Vector2 local) {
    pressY_ = local.y;
    if (auto* list = GetComponent<ScrollRect>()) pressRow_ = list->firstRow();
}

void ScrollDrag::OnPointerDrag(Vector2 local) {
    auto* list = GetComponent<ScrollRect>();
    if (!list || !list->rowWindow) return;
    // Pulling up brings the rows below into view.
    list->DragRows(pressRow_, (pressY_ - local.y) * list->viewportHeight());
}

}  // namespace vx
