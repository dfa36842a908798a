// DropdownList: where an open dropdown's entries are shown, for drawing and for clicks alike.
#pragma once

#include <optional>
#include <vector>

#include "platform/ui/UiRect.h"

namespace vx {

class World;
class Dropdown;

struct OpenDropdown {
    Dropdown* dropdown = nullptr;
    std::vector<UiRect> entries;  // screen pixels, one per option, stacked below the widget
};

class DropdownList {
public:
    // Every expanded, interactable dropdown with the rectangles of its entries.
    static std::vector<OpenDropdown> Open(World& world);
    // Chooses the entry under `at` if an open list has one there; true when it did.
    static bool ChooseAt(World& world, glm::vec2 at);
    // Closes every open list (a press landed elsewhere).
    static void CloseAll(World& world);
};

}  // namespace vx
