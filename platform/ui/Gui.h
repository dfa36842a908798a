// Gui: the immediate-mode GUI calls a component makes in its OnGUI pass.
#pragma once

#include <string_view>

#include "GuiCommand.h"
#include "GuiStyle.h"
#include "UiRect.h"
#include "platform/engine/Assets.h"

namespace vx {

class World;
class UiSystem;

// Usage inside OnGUI: `Gui gui(GetWorld()); if (gui.Button({1, 26, 75, 25}, "Pause")) ...`.
// Colour, depth, enabled flag and skin are per-World state kept by the UiSystem: they carry from
// one call to the next; colour, depth and enabled reset at the start of every pass, the skin stays.
class Gui {
public:
    explicit Gui(World& world);

    void Label(const UiRect& rect, std::string_view text);
    void Label(const UiRect& rect, std::string_view text, const GuiStyle& style);
    void Box(const UiRect& rect, std::string_view text = {});
    void Box(const UiRect& rect, std::string_view text, const GuiStyle& style);
    // True in the pass in which a press that started on the rectangle is released on it.
    bool Button(const UiRect& rect, std::string_view text);
    bool Button(const UiRect& rect, std::string_view text, const GuiStyle& style);
    bool Button(const UiRect& rect, const Texture& image);
    // A null picture records nothing.
    void DrawTexture(const UiRect& rect, const Texture& texture);

    Color color() const;
    void SetColor(Color c);
    int depth() const;
    void SetDepth(int d);
    bool enabled() const;
    void SetEnabled(bool on);
    GuiSkin& skin();

private:
    GuiCommand& Record(GuiCommandKind kind, const UiRect& rect, std::string_view text,
                       const GuiStyle& style);
    bool Clicked(const UiRect& rect) const;
    UiSystem& ui_;
};

}  // namespace vx
