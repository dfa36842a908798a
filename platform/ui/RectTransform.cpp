// RectTransform: layout of a widget rectangle inside its parent's.
#include "RectTransform.h"

#include <vector>

#include "Canvas.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace vx {

namespace {

const RectTransform* ParentRect(const RectTransform& r) {
    for (const Transform* t = r.transform().parent(); t; t = t->parent()) {
        if (t->gameObject().GetComponent<Canvas>()) {
            // A Canvas object without a RectTransform still ends the chain.
            return t->gameObject().GetComponent<RectTransform>();
        }
        if (auto* p = t->gameObject().GetComponent<RectTransform>()) return p;
    }
    return nullptr;
}

}  // namespace

UiRect RectTransform::RectIn(const UiRect& parent) const {
    Vector2 lo{parent.x + anchorMin.x * parent.width, parent.y + anchorMin.y * parent.height};
    Vector2 hi{parent.x + anchorMax.x * parent.width, parent.y + anchorMax.y * parent.height};
    Vector2 size = hi - lo + sizeDelta;
    Vector2 anchorPoint = lo + (hi - lo) * pivot;
    Vector2 pivotPos = anchorPoint + anchoredPosition;
    Vector2 min = pivotPos - size * pivot;
    return {min.x, min.y, size.x, size.y};
}

Canvas* RectTransform::FindCanvas() const {
    return gameObject().GetComponentInParent<Canvas>();
}

UiRect RectTransform::ScreenRect(Vector2 screenSize) const {
    Canvas* canvas = FindCanvas();
    float scale = canvas ? canvas->ScaleFor(screenSize) : 1;
    UiRect root{0, 0, screenSize.x / scale, screenSize.y / scale};

    // The chain from the topmost laid-out ancestor down to this one.
    std::vector<const RectTransform*> chain{this};
    bool canvasReached = gameObject().GetComponent<Canvas>() != nullptr;
    while (!canvasReached) {
        const RectTransform* p = ParentRect(*chain.back());
        if (!p) break;
        canvasReached = p->gameObject().GetComponent<Canvas>() != nullptr;
        chain.push_back(p);
    }
    UiRect r = root;
    for (size_t i = chain.size(); i-- > 0;) {
        // The canvas itself always fills the screen.
        if (chain[i]->gameObject().GetComponent<Canvas>()) continue;
        r = chain[i]->RectIn(r);
    }
    return {r.x * scale, r.y * scale, r.width * scale, r.height * scale};
}

}  // namespace vx
