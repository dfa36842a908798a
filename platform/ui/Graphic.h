// Graphic: what visible widgets share: a colour and whether the pointer may hit them.
#pragma once

#include "RectTransform.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace vx {

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    // The RectTransform on the same object; null when the widget has none.
    RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
};

}  // namespace vx
