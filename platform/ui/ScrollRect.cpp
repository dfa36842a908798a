// ScrollRect: scroll positions over the content's extent, and the row window of a grid list.
#include "ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "Button.h"
#include "Graphic.h"
#include "GridLayoutGroup.h"
#include "Selectable.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace vx {

namespace {

// A hidden row is neither drawn nor hit; its own scripts keep running (a row still follows its
// player while out of sight). The row's own picture tells its state, so a shown row costs one
// look a frame.
void ShowRow(GameObject& row, bool on) {
    if (auto* g = row.GetComponent<Graphic>(); g && g->enabled() == on) return;
    for (Graphic* g : row.GetComponentsInChildren<Graphic>(true))
        if (g->enabled() != on) g->SetEnabled(on);
    for (Selectable* s : row.GetComponentsInChildren<Selectable>(true))
        if (s->enabled() != on) s->SetEnabled(on);
}

void ShowMark(const Ref<GameObject>& mark, bool on) {
    if (GameObject* go = mark.Get(); go && go->activeSelf() != on) go->SetActive(on);
}

int Columns(const GridLayoutGroup& grid) { return std::max(grid.constraintCount, 1); }

float Pitch(const GridLayoutGroup& grid) { return grid.cellSize.y + grid.spacing.y; }

int Cells(const Transform& list) {
    int n = 0;
    for (Transform* child : list.children())
        if (child->gameObject().GetComponent<RectTransform>()) ++n;
    return n;
}

}  // namespace

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    Vector2 next{std::isnan(p.x) ? 0 : math::Clamp01(p.x),
                 std::isnan(p.y) ? 0 : math::Clamp01(p.y)};
    if (next == position_) return;
    position_ = next;
    onValueChanged.Invoke(position_);
}

Vector2 ScrollRect::ViewportSize() const {
    const RectTransform* v = viewport ? viewport.Get() : GetComponent<RectTransform>();
    if (!v) return {0, 0};
    UiRect parent{0, 0, 0, 0};
    if (auto* p = v->transform().parent()
                      ? v->transform().parent()->gameObject().GetComponent<RectTransform>()
                      : nullptr)
        parent = {0, 0, p->sizeDelta.x, p->sizeDelta.y};
    UiRect r = v->RectIn(parent);
    return {r.width, r.height};
}

Vector2 ScrollRect::ContentSize() const {
    const RectTransform* c = content.Get();
    if (!c) return {0, 0};
    Vector2 view = ViewportSize();
    UiRect r = c->RectIn({0, 0, view.x, view.y});
    return {r.width, r.height};
}

Vector2 ScrollRect::ContentOffset() const {
    Vector2 hidden = glm::max(ContentSize() - ViewportSize(), Vector2{0, 0});
    return {horizontal ? hidden.x * position_.x : 0, vertical ? hidden.y * position_.y : 0};
}

void ScrollRect::Scroll(Vector2 delta) {
    Vector2 hidden = glm::max(ContentSize() - ViewportSize(), Vector2{0, 0});
    Vector2 p = position_;
    if (horizontal && hidden.x > 0) p.x += delta.x / hidden.x;
    if (vertical && hidden.y > 0) p.y += delta.y / hidden.y;
    SetNormalizedPosition(p);
}

void ScrollRect::OnScrollWheel(Vector2 wheel) {
    if (!rowWindow) return Scroll({wheel.x * scrollSensitivity, -wheel.y * scrollSensitivity});
    if (!std::isfinite(wheel.y)) return;
    // Fine-grained wheels send fractions of a step: they add up to whole rows.
    wheelRest_ += wheel.y;
    const float steps = std::trunc(wheelRest_);
    wheelRest_ -= steps;
    if (steps != 0) ScrollRows(-static_cast<int>(steps));
}

int ScrollRect::LinesThatFit(float lineHeight) const {
    if (!(lineHeight > 0)) return 0;
    return std::max(0, static_cast<int>(std::floor(ViewportSize().y / lineHeight)));
}

// --- row window ---

GridLayoutGroup* ScrollRect::Grid() const { return GetComponent<GridLayoutGroup>(); }

ScrollRect::Rows ScrollRect::Measure() const {
    const GridLayoutGroup* grid = Grid();
    if (!grid) return {};
    Rows r;
    const int columns = Columns(*grid);
    r.scrolled = std::max(0, (Cells(transform()) + columns - 1) / columns - std::max(pinnedRows, 0));
    if (!(Pitch(*grid) > 0)) return r;
    // The last row needs its cell, not the gap after it.
    const float room = ViewportSize().y - grid->padding.y + grid->spacing.y;
    r.fit = std::max(0, static_cast<int>(std::floor(room / Pitch(*grid))));
    r.shown = r.fit - std::clamp(pinnedRows, 0, r.fit);
    return r;
}

int ScrollRect::RowsShown() const { return Measure().shown; }

void ScrollRect::SetFirstRow(int row) {
    const Rows r = Measure();
    const int next = std::clamp(row, 0, std::max(0, r.scrolled - r.shown));
    if (next == firstRow_) return;
    firstRow_ = next;
    if (rowWindow) ApplyRowWindow();
}

void ScrollRect::DragRows(int fromRow, float units) {
    const GridLayoutGroup* grid = Grid();
    if (!grid || !(Pitch(*grid) > 0) || !std::isfinite(units)) return;
    SetFirstRow(fromRow + static_cast<int>(std::lround(units / Pitch(*grid))));
}

void ScrollRect::ApplyRowWindow() {
    GridLayoutGroup* grid = Grid();
    if (!grid) return;
    grid->Arrange();
    // Rows may have left since the last pass: the window never runs past the end.
    const Rows r = Measure();
    firstRow_ = std::clamp(firstRow_, 0, std::max(0, r.scrolled - r.shown));
    const int pinned = std::max(pinnedRows, 0);
    const int columns = Columns(*grid);
    const float lift = static_cast<float>(firstRow_) * Pitch(*grid);
    int k = 0;
    for (Transform* child : transform().children()) {
        auto* rt = child->gameObject().GetComponent<RectTransform>();
        if (!rt) continue;
        const int row = k++ / columns;
        if (row < pinned) {
            ShowRow(child->gameObject(), row < r.fit);  // a box too small for the header cuts it
            continue;
        }
        const int s = row - pinned;
        rt->anchoredPosition.y -= lift;
        ShowRow(child->gameObject(), s >= firstRow_ && s < firstRow_ + r.shown);
    }
    ShowMark(moreAbove, firstRow_ > 0);
    ShowMark(moreBelow, firstRow_ + r.shown < r.scrolled);
}

void ScrollRect::Start() {
    auto wire = [this](const Ref<GameObject>& mark, int rows) {
        if (Button* b = mark ? mark->GetComponent<Button>() : nullptr)
            b->onClick.AddListener([self = Ref<ScrollRect>(this), rows] {
                if (ScrollRect* s = self.Get()) s->ScrollRows(rows);
            });
    };
    wire(moreAbove, -1);
    wire(moreBelow, 1);
}

void ScrollRect::OnEnable() {
    // The grid lays its rows out afresh when shown: the window follows at once, not a frame on.
    if (rowWindow) ApplyRowWindow();
}

void ScrollRect::LateUpdate() {
    if (rowWindow) ApplyRowWindow();
}

}  // namespace vx
