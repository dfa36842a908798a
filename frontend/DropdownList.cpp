// DropdownList: the entries hang below the widget, each as tall as the widget itself.
#include "DropdownList.h"

#include "platform/engine/World.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/RectTransform.h"

namespace vx {

// Entry rectangles are worked out afresh from the world's dropdowns on each call to Open, with
// nothing kept in between. ChooseAt tests the point against that same result, so clicks follow the
// current layout. CloseAll goes to the widgets directly.
std::vector<OpenDropdown> DropdownList::Open(World& world) {
    std::vector<OpenDropdown> out;
    Vector2 screen{static_cast<float>(world.screen().width),
                   static_cast<float>(world.screen().height)};
    for (Dropdown* d : world.FindObjectsOfType<Dropdown>()) {
        RectTransform* rt = d->rectTransform();
        if (!d->expanded() || !d->IsInteractable() || !rt) continue;
        UiRect r = rt->ScreenRect(screen);
        OpenDropdown open{d, {}};
        // Entry i starts i + 1 widget heights down: with y = 100 and height 30, entry 0 is at 130
        // and entry 1 at 160.
        for (size_t i = 0; i < d->options.size(); ++i)
            open.entries.push_back(
                {r.x, r.y + r.height * static_cast<float>(i + 1), r.width, r.height});
        out.push_back(std::move(open));
    }
    return out;
}

bool DropdownList::ChooseAt(World& world, glm::vec2 at) {
    for (OpenDropdown& open : Open(world))
        for (size_t i = 0; i < open.entries.size(); ++i)
            if (open.entries[i].Contains(at)) {
                open.dropdown->Choose(static_cast<int>(i));
                return true;
            }
    return false;
}

void DropdownList::CloseAll(World& world) {
    for (Dropdown* d : world.FindObjectsOfType<Dropdown>()) d->Hide();
}

}  // namespace vx
