// Gui: recording of immediate-mode calls into the frame's draw list.
#include "Gui.h"

#include "UiSystem.h"
#include "platform/engine/World.h"

namespace vx {

// Turns each widget call into a command on the UiSystem's draw list, and answers button calls at
// once from the clicks of the current frame. The object holds only a reference to that system, so
// several Gui objects for one World share the same list and state. Colour, depth and enabled flag
// are copied into a command as it is recorded, so a later setter affects only the commands after
// it.
Gui::Gui(World& world) : ui_(UiSystem::Of(world)) {}

GuiCommand& Gui::Record(GuiCommandKind kind, const UiRect& rect, std::string_view text,
                        const GuiStyle& style) {
    auto& list = ui_.MutableDrawList();
    GuiState& s = ui_.guiState();
    GuiCommand c;
    c.kind = kind;
    c.rect = rect;
    c.text = std::string(text);
    c.style = style;
    c.color = s.color;
    c.depth = s.depth;
    c.enabled = s.enabled;
    // Taken before the push, so it equals the command's index in the list.
    c.order = static_cast<int>(list.size());
    list.push_back(std::move(c));
    // Refers to the element inside the list; callers use it at once to attach a texture, before
    // another push can move it.
    return list.back();
}

bool Gui::Clicked(const UiRect& rect) const {
    if (!ui_.guiState().enabled) return false;
    // Both ends of the click must lie in the rectangle, so a press dragged off it does not count.
    for (auto& click : ui_.clicksThisFrame())
        if (rect.Contains(click.down) && rect.Contains(click.up)) return true;
    return false;
}

void Gui::Label(const UiRect& rect, std::string_view text) {
    Label(rect, text, skin().label);
}
void Gui::Label(const UiRect& rect, std::string_view text, const GuiStyle& style) {
    Record(GuiCommandKind::Label, rect, text, style);
}

void Gui::Box(const UiRect& rect, std::string_view text) {
    Box(rect, text, skin().box);
}
void Gui::Box(const UiRect& rect, std::string_view text, const GuiStyle& style) {
    Record(GuiCommandKind::Box, rect, text, style);
}

bool Gui::Button(const UiRect& rect, std::string_view text) {
    return Button(rect, text, skin().button);
}
bool Gui::Button(const UiRect& rect, std::string_view text, const GuiStyle& style) {
    // Recorded even while the GUI is disabled; only the answer is then false.
    Record(GuiCommandKind::Button, rect, text, style);
    return Clicked(rect);
}
bool Gui::Button(const UiRect& rect, const Texture& image) {
    Record(GuiCommandKind::Button, rect, {}, skin().button).texture = image;
    return Clicked(rect);
}

void Gui::DrawTexture(const UiRect& rect, const Texture& texture) {
    if (!texture) return;
    Record(GuiCommandKind::Texture, rect, {}, skin().label).texture = texture;
}

Color Gui::color() const {
    return ui_.guiState().color;
}
void Gui::SetColor(Color c) {
    ui_.guiState().color = c;
}
int Gui::depth() const {
    return ui_.guiState().depth;
}
void Gui::SetDepth(int d) {
    ui_.guiState().depth = d;
}
bool Gui::enabled() const {
    return ui_.guiState().enabled;
}
void Gui::SetEnabled(bool on) {
    ui_.guiState().enabled = on;
}
GuiSkin& Gui::skin() {
    return ui_.guiState().skin;
}

}  // namespace vx
