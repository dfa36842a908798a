// UiPainter: draws the UI widgets at their screen rectangles and the GUI pass's draw list.
#pragma once

#include <string>
#include <vector>

struct ImDrawList;
struct ImFont;

namespace vx {

class World;
class TextureCache;
class UiSystem;
struct TextRun;
struct UiRect;
enum class TextAnchor;

class UiPainter {
public:
    UiPainter(TextureCache& textures, ImFont* font) : textures_(textures), font_(font) {}
    // Widgets in their draw order.
    void DrawWidgets(World& world, ImDrawList& list);
    // The immediate-mode commands of the last GUI pass, lower depth on top.
    void DrawGui(World& world, ImDrawList& list);

private:
    // State the widgets carry but no graphic shows: toggles, sliders, fields, open lists.
    void DrawSelectables(World& world, ImDrawList& list);
    void DrawGraphics(World& world, UiSystem& ui, ImDrawList& list);
    void DrawRuns(ImDrawList& list, const std::vector<TextRun>& runs, const UiRect& rect,
                  TextAnchor alignment, float scale, bool wrap);

    TextureCache& textures_;
    ImFont* font_;
};

}  // namespace vx
