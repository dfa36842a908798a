// UiSystem: the draw list's frame cycle, pointer routing and widget layout.
#include "UiSystem.h"

#include <stdexcept>

#include "Canvas.h"
#include "Graphic.h"
#include "InputField.h"
#include "RectTransform.h"
#include "ScrollRect.h"
#include "Selectable.h"
#include "platform/engine/World.h"

namespace vx {

// Turns pointer and typing input into calls on widgets, and the World's objects into a list to
// draw. A press stores its point and the widget HitTest found; the release first ends the focus of
// any other input field, then clicks the widget only if HitTest finds it again. Typed text goes to
// the focused field until a release elsewhere, a submit or the field itself ends editing.
// OnGuiBegin empties the draw list and OnFrameEnd drops the recorded clicks, so clicks must be
// read before the frame ends.
UiSystem& UiSystem::Of(World& world) {
    auto* ui = world.GetSubsystem<UiSystem>();
    if (!ui) throw std::logic_error("the UI is not installed in this World (InstallUi)");
    return *ui;
}

namespace {

// Widgets in draw order: canvases by sorting order, each tree depth first.
template <class T>
std::vector<T*> InDrawOrder(World& world) {
    std::vector<std::pair<int, T*>> found;
    world.ForEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        for (auto& c : o.components())
            if (auto* t = ComponentCast<T>(c.get()); t && t->isActiveAndEnabled()) {
                Canvas* canvas = o.GetComponentInParent<Canvas>();
                found.emplace_back(canvas ? canvas->sortingOrder : 0, t);
            }
    });
    // Stable, so equal sorting orders keep the order of the visit: A, B, C with orders 1, 0, 1
    // come out as B, A, C.
    std::stable_sort(found.begin(), found.end(),
                     [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<T*> out;
    for (auto& [order, t] : found) out.push_back(t);
    return out;
}

// Gives the point as fractions of the rectangle: x 150 in one that starts at 100 and is 200 wide
// becomes 0.25. Nothing is clamped, so a drag outside gives values below 0 or above 1. A side
// without length gives 0 instead of a division by zero.
Vector2 LocalPoint(const UiRect& r, Vector2 p) {
    return {r.width > 0 ? (p.x - r.x) / r.width : 0, r.height > 0 ? (p.y - r.y) / r.height : 0};
}

}  // namespace

Vector2 UiSystem::ScreenSize() const {
    return {static_cast<float>(world_.screen().width), static_cast<float>(world_.screen().height)};
}

void UiSystem::OnGuiBegin() {
    drawList_.clear();
    // The skin is left alone and carries over from one pass to the next.
    gui_.color = Color::White();
    gui_.depth = 0;
    gui_.enabled = true;
}

void UiSystem::OnFrameEnd() {
    clicks_.clear();
}

Selectable* UiSystem::HitTest(Vector2 p) {
    // Objects that take hits, in draw order: widgets, and pictures or texts marked as targets.
    std::vector<std::pair<int, GameObject*>> targets;
    world_.ForEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        RectTransform* rt = o.GetComponent<RectTransform>();
        if (!rt || !rt->enabled()) return;
        bool takesHits = false;
        for (auto& c : o.components()) {
            if (!c->enabled() || c->IsDestroying()) continue;
            auto* g = ComponentCast<Graphic>(c.get());
            if (ComponentCast<Selectable>(c.get()) || (g && g->raycastTarget)) takesHits = true;
        }
        if (!takesHits || !rt->ScreenRect(ScreenSize()).Contains(p)) return;
        Canvas* canvas = o.GetComponentInParent<Canvas>();
        targets.emplace_back(canvas ? canvas->sortingOrder : 0, &o);
    });
    std::stable_sort(targets.begin(), targets.end(),
                     [](auto& a, auto& b) { return a.first < b.first; });
    // Backwards, from the topmost target down. The object hit may be a text inside a button, so
    // the Selectable that answers is looked up through its parents.
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
        Selectable* owner = it->second->GetComponentInParent<Selectable>();
        if (!owner) return nullptr;  // a background: nothing under it is reached
        if (owner->IsInteractable()) return owner;
    }
    return nullptr;
}

void UiSystem::ScrollWheel(Vector2 p, Vector2 wheel) {
    ScrollRect* hit = nullptr;
    // Later entries lie on top, so the last match wins.
    for (ScrollRect* s : InDrawOrder<ScrollRect>(world_)) {
        RectTransform* rt = s->viewport ? s->viewport.Get() : s->GetComponent<RectTransform>();
        if (rt && rt->ScreenRect(ScreenSize()).Contains(p)) hit = s;
    }
    if (hit) hit->OnScrollWheel(wheel);
}

void UiSystem::PointerMove(Vector2 p) {
    Selectable* s = pressed_.Get();
    // No new hit test: a slider keeps following after the pointer has left it.
    if (!s || !s->IsInteractable() || !s->rectTransform()) return;
    s->OnPointerDrag(LocalPoint(s->rectTransform()->ScreenRect(ScreenSize()), p));
}

void UiSystem::PointerDown(Vector2 p) {
    // Stored even when no widget is hit, because GUI buttons work from the raw points.
    pressAt_ = p;
    Selectable* s = HitTest(p);
    pressed_ = Ref<Selectable>(s);
    if (!s) return;
    s->OnPointerDown(LocalPoint(s->rectTransform()->ScreenRect(ScreenSize()), p));
}

void UiSystem::PointerUp(Vector2 p) {
    if (pressAt_) clicks_.push_back({*pressAt_, p});
    pressAt_.reset();
    Selectable* pressed = pressed_.Get();
    pressed_ = {};
    Selectable* over = HitTest(p);
    // A press anywhere else ends editing of the focused field.
    auto* field = dynamic_cast<InputField*>(over);
    if (InputField* f = focused(); f && f != field) {
        // Cleared before the field is told, so code run by its deactivation already finds no
        // focus.
        focused_ = {};
        f->DeactivateInputField();
    }
    // Sliding off the widget, or its being locked since the press, makes this no click.
    if (!pressed || pressed != over) return;
    over->OnPointerClick(LocalPoint(over->rectTransform()->ScreenRect(ScreenSize()), p));
    if (field && field->isFocused()) focused_ = Ref<InputField>(field);
}

InputField* UiSystem::focused() {
    InputField* f = focused_.Get();
    // A field can stop editing or be disabled on its own; the outdated reference is dropped here,
    // so callers get a field in use or null.
    if (f && (!f->isFocused() || !f->isActiveAndEnabled())) {
        focused_ = {};
        return nullptr;
    }
    return f;
}

void UiSystem::Focus(InputField* field) {
    if (InputField* f = focused(); f && f != field) f->DeactivateInputField();
    focused_ = {};
    if (!field) return;
    field->ActivateInputField();
    // A field that did not become focused on activation leaves the focus empty.
    if (field->isFocused()) focused_ = Ref<InputField>(field);
}

void UiSystem::TypeText(std::string_view typed) {
    if (InputField* f = focused()) f->Type(typed);
}

void UiSystem::SubmitText() {
    if (InputField* f = focused()) f->Submit();
    focused_ = {};
}

std::vector<WidgetView> UiSystem::VisibleWidgets() {
    std::vector<WidgetView> out;
    Vector2 screen = ScreenSize();
    for (Graphic* g : InDrawOrder<Graphic>(world_)) {
        RectTransform* rt = g->rectTransform();
        if (!rt) continue;
        Canvas* canvas = rt->FindCanvas();
        out.push_back({g, rt->ScreenRect(screen), canvas ? canvas->ScaleFor(screen) : 1});
    }
    return out;
}

}  // namespace vx
