// ScrollRect: scroll positions over the content's extent.
#include "ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace vx {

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

int ScrollRect::LinesThatFit(float lineHeight) const {
    if (!(lineHeight > 0)) return 0;
    return std::max(0, static_cast<int>(std::floor(ViewportSize().y / lineHeight)));
}

}  // namespace vx
