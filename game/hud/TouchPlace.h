// TouchPlace: a widget's other place, size and font size for while the touch controls are shown.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace vx::game {

// A phone held sideways shows the 720-unit layout at a fraction of a desktop's size, and its
// touch controls take the corners; the in-room menu spreads out between them and writes larger.
// The widget's own values are its desktop place; these replace them while the frontend reports
// touch controls, and come back when it stops (`TouchLayout` tells every place of its tree). A
// zero field leaves that value as it is.
class TouchPlace : public Component {
public:
    Vector2 anchoredPosition{0, 0};  // layout units
    Vector2 sizeDelta{0, 0};         // layout units
    int fontSize = 0;                // layout units, for a text on the same object
    Vector2 cellSize{0, 0};          // layout units, for a grid on the same object
    Vector2 spacing{-1, -1};         // layout units, for a grid; negative keeps the grid's own

    bool touchShown() const { return touch_; }
    // False until first enabled: a template's places keep the desktop values its copies start
    // from.
    bool placed() const { return captured_; }
    // Takes the touch or the desktop place, whichever `touch` asks for.
    void Follow(bool touch);
    // Whether the frontend shows touch controls on this World's screen now.
    static bool TouchControlsShown(World& world);

    void OnEnable() override;

private:
    struct Place {
        Vector2 anchoredPosition, sizeDelta, cellSize, spacing;
        int fontSize = 0;
    };
    Place Current() const;
    void Apply(const Place& p);

    bool touch_ = false;
    bool captured_ = false;
    Place desk_;
};

}  // namespace vx::game
