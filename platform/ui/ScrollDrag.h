// ScrollDrag: a pointer held on a row window's list drags its rows.
#pragma once

#include "Selectable.h"

namespace vx {

// On the same object as a ScrollRect with a row window: the list takes the press (its rows take
// none) and moves by the rows the pointer has travelled, so the rows follow a finger or a mouse.
class ScrollDrag : public Selectable {
public:
    void OnPointerDown(Vector2 local) override;
    void OnPointerDrag(Vector2 local) override;

private:
    float pressY_ = 0;  // 0..1 of the list's height
    int pressRow_ = 0;
};

}  // namespace vx
