// ScrollRect: a viewport over a larger content rectangle, scrolled by normalized positions, or a
// list that shows its grid's rows a whole row at a time.
#pragma once

#include "RectTransform.h"
#include "UiEvent.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace vx {

class GameObject;
class GridLayoutGroup;

// 0 is the start (left, top) and 1 the end (right, bottom) of the content.
//
// With `rowWindow` the object's own GridLayoutGroup holds the rows: the painter cannot clip, so
// the rows past the box are hidden instead (their pictures and widgets disabled, so neither
// drawn nor hit) and the rest move up by whole rows. The window is laid again after every frame's
// updates, whatever moved rows in or out or re-ordered them meanwhile.
class ScrollRect : public Component {
public:
    Ref<RectTransform> content;   // the scrolled child; its height and width give the extent
    Ref<RectTransform> viewport;  // empty: this object's own rectangle
    bool horizontal = false;
    bool vertical = true;
    float scrollSensitivity = 20;  // layout units per wheel step
    UiEvent<Vector2> onValueChanged;

    bool rowWindow = false;
    int pinnedRows = 0;          // leading grid rows (a header) that stay in place
    Ref<GameObject> moreAbove;   // shown while rows are hidden above; a button on it scrolls up
    Ref<GameObject> moreBelow;   // the same below

    Vector2 normalizedPosition() const { return position_; }
    void SetNormalizedPosition(Vector2 p);  // each axis clamped to 0..1
    float verticalNormalizedPosition() const { return position_.y; }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition({position_.x, v}); }
    float horizontalNormalizedPosition() const { return position_.x; }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition({v, position_.y}); }

    // Moves by `delta` layout units along the enabled axes.
    void Scroll(Vector2 delta);
    // A mouse wheel or two-finger step: up (positive y) moves towards the start; a row window
    // moves a row per whole step.
    void OnScrollWheel(Vector2 wheel);
    // Whole lines of `lineHeight` layout units that the viewport shows at once (at least 0).
    int LinesThatFit(float lineHeight) const;
    // The content offset in layout units for the current position (how far it is scrolled).
    Vector2 ContentOffset() const;

    float viewportHeight() const { return ViewportSize().y; }  // layout units

    // --- row window ---
    int firstRow() const { return firstRow_; }  // scrolled rows hidden above
    // Scrolled rows shown at once: those whose whole cell fits below the pinned ones.
    int RowsShown() const;
    void SetFirstRow(int row);  // clamped so the window is as full as the rows allow
    void ScrollRows(int rows) { SetFirstRow(firstRow_ + rows); }
    // A drag `units` layout units upwards since the press that began at row `fromRow`.
    void DragRows(int fromRow, float units);
    // Lays the grid out, moves the scrolled rows by the window and hides those outside it.
    void ApplyRowWindow();

    void Start() override;  // the marks' buttons, once references stand
    void OnEnable() override;
    void LateUpdate() override;

private:
    Vector2 ViewportSize() const;
    Vector2 ContentSize() const;
    GridLayoutGroup* Grid() const;
    struct Rows {
        int fit = 0;       // grid rows whose whole cell the box holds, pinned ones too
        int shown = 0;     // of those, the scrolled ones
        int scrolled = 0;  // grid rows past the pinned ones
    };
    Rows Measure() const;
    Vector2 position_{0, 0};
    int firstRow_ = 0;
    float wheelRest_ = 0;  // part of a wheel step not yet turned into a row
};

}  // namespace vx
