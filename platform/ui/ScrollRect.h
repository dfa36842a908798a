// ScrollRect: a viewport over a larger content rectangle, scrolled by normalized positions.
#pragma once

#include "RectTransform.h"
#include "UiEvent.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace vx {

// 0 is the start (left, top) and 1 the end (right, bottom) of the content.
class ScrollRect : public Component {
public:
    Ref<RectTransform> content;   // the scrolled child; its height and width give the extent
    Ref<RectTransform> viewport;  // empty: this object's own rectangle
    bool horizontal = false;
    bool vertical = true;
    float scrollSensitivity = 20;  // layout units per wheel step
    UiEvent<Vector2> onValueChanged;

    Vector2 normalizedPosition() const { return position_; }
    void SetNormalizedPosition(Vector2 p);  // each axis clamped to 0..1
    float verticalNormalizedPosition() const { return position_.y; }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition({position_.x, v}); }
    float horizontalNormalizedPosition() const { return position_.x; }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition({v, position_.y}); }

    // Moves by `delta` layout units along the enabled axes.
    void Scroll(Vector2 delta);
    // A mouse wheel or two-finger step: up (positive y) moves towards the start.
    void OnScrollWheel(Vector2 wheel) {
        Scroll({wheel.x * scrollSensitivity, -wheel.y * scrollSensitivity});
    }
    // Whole lines of `lineHeight` layout units that the viewport shows at once (at least 0).
    int LinesThatFit(float lineHeight) const;
    // The content offset in layout units for the current position (how far it is scrolled).
    Vector2 ContentOffset() const;

private:
    Vector2 ViewportSize() const;
    Vector2 ContentSize() const;
    Vector2 position_{0, 0};
};

}  // namespace vx
