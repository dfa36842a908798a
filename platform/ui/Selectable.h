// Selectable: the base of widgets the pointer can press (button, toggle, slider, dropdown,
// input field).
#pragma once

#include "RectTransform.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace vx {

class Selectable : public Component {
public:
    bool interactable = true;

    // Interactable, enabled and in an active object: the only state in which input reaches it.
    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
    RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }

    // A press released over the widget; `local` is the release point in 0..1 of its rectangle.
    virtual void OnPointerClick(Vector2 local) {}
    // The pointer went down on the widget (sliders follow it from here).
    virtual void OnPointerDown(Vector2 local) {}
    // The pointer moved while held after going down on the widget.
    virtual void OnPointerDrag(Vector2 local) {}
};

}  // namespace vx
