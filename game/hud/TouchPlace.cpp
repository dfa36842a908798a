// TouchPlace: swaps a widget between its desktop and touch-screen layout.
#include "TouchPlace.h"

#include "platform/engine/World.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace vx::game {

bool TouchPlace::TouchControlsShown(World& world) {
    auto* ui = world.GetSubsystem<UiSystem>();
    return ui && !ui->touchControlAreas.empty();
}

void TouchPlace::OnEnable() {
    // A row copied from its template, or a menu shown again, takes the current layout at once.
    Follow(TouchControlsShown(GetWorld()));
}

void TouchPlace::Follow(bool touch) {
    if (!captured_) {
        desk_ = Current();
        captured_ = true;
    }
    if (touch == touch_) return;
    touch_ = touch;
    if (!touch) return Apply(desk_);
    Place p = desk_;
    if (sizeDelta != Vector2{0, 0}) {
        p.anchoredPosition = anchoredPosition;
        p.sizeDelta = sizeDelta;
    }
    if (fontSize > 0) p.fontSize = fontSize;
    if (cellSize != Vector2{0, 0}) p.cellSize = cellSize;
    if (spacing.x >= 0 && spacing.y >= 0) p.spacing = spacing;
    Apply(p);
}

TouchPlace::Place TouchPlace::Current() const {
    Place p;
    if (auto* rt = GetComponent<RectTransform>()) {
        p.anchoredPosition = rt->anchoredPosition;
        p.sizeDelta = rt->sizeDelta;
    }
    if (auto* text = GetComponent<Text>()) p.fontSize = text->fontSize;
    if (auto* grid = GetComponent<GridLayoutGroup>()) {
        p.cellSize = grid->cellSize;
        p.spacing = grid->spacing;
    }
    return p;
}

void TouchPlace::Apply(const Place& p) {
    if (auto* rt = GetComponent<RectTransform>()) {
        rt->anchoredPosition = p.anchoredPosition;
        rt->sizeDelta = p.sizeDelta;
    }
    if (auto* text = GetComponent<Text>()) text->fontSize = p.fontSize;
    if (auto* grid = GetComponent<GridLayoutGroup>()) {
        grid->cellSize = p.cellSize;
        grid->spacing = p.spacing;
        grid->Arrange();  // the rows take the new cells now, not at the next move
    }
}

}  // namespace vx::game
