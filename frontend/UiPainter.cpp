// UiPainter: widgets and GUI commands as ImGui draw-list rectangles, pictures and text.
#include "UiPainter.h"

#include <algorithm>

#include <imgui.h>

#include "DropdownList.h"
#include "TextureCache.h"
#include "platform/engine/Resources.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiSystem.h"

namespace vx {
namespace {

// Turns the world's UI state into ImGui draw-list calls in two passes. DrawWidgets paints the
// visible graphics, then lays control state such as toggle marks, slider knobs and field text over
// them, with open dropdown lists last; DrawGui sorts the immediate-mode commands by depth and
// paints their boxes, textures and text. Both passes send text through DrawRuns, which measures
// the runs before it aligns and draws them, and both take picture ids from the shared texture
// cache. A draw list paints in call order, so the order of calls here is the stacking order.
ImU32 ToColor(const Color& c, float alpha = 1) {
    auto b = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a * alpha));
}

ImTextureID Tex(GLuint id) {
    return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id));
}

Color Multiply(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

// Works in two passes, because alignment needs the whole block's width and height before the first
// run can be placed. Each run's size times `scale` gives its pixel height, so a caller can also
// pass runs of size 1 and give the pixel height as `scale`.
void UiPainter::DrawRuns(ImDrawList& list, const std::vector<TextRun>& runs, const UiRect& rect,
                         TextAnchor alignment, float scale, bool wrap) {
    if (!font_ || runs.empty()) return;
    // Lay the runs out on one line (or wrapped within the rectangle), then align the block.
    struct Piece {
        const TextRun* run;
        ImVec2 size;
    };
    std::vector<Piece> pieces;
    float width = 0, height = 0;
    for (const TextRun& r : runs) {
        // The drawing loop repeats this formula; the two must agree or the text won't fit the
        // measured block.
        float px = std::max(1.0f, r.size * scale);
        ImVec2 s = font_->CalcTextSizeA(px, 1e9f, wrap ? rect.width : 0, r.text.c_str());
        pieces.push_back({&r, s});
        width += s.x;
        height = std::max(height, s.y);
    }
    // The anchor's number is read as row * 3 + column, so this depends on the enumerators' order.
    // With a 100 wide rectangle and 40 wide text, column 1 shifts by 30 and column 2 by 60.
    int a = static_cast<int>(alignment);
    float x = rect.x, y = rect.y;
    if (a % 3 == 1) x += (rect.width - width) / 2;
    if (a % 3 == 2) x += rect.width - width;
    if (a / 3 == 1) y += (rect.height - height) / 2;
    if (a / 3 == 2) y += rect.height - height;
    for (const Piece& p : pieces) {
        float px = std::max(1.0f, p.run->size * scale);
        ImU32 color = ToColor(p.run->color);
        // Shorter runs are pushed down to the block's bottom edge: a 12 high run in a 20 high
        // block starts 8 lower.
        ImVec2 at(x, y + (height - p.size.y));
        list.AddText(font_, px, at, color, p.run->text.c_str(), nullptr, wrap ? rect.width : 0);
        // Bold is a second copy one pixel to the right; the advance to the next run doesn't count
        // that pixel.
        if (p.run->bold)
            list.AddText(font_, px, ImVec2(at.x + 1, at.y), color, p.run->text.c_str(), nullptr,
                         wrap ? rect.width : 0);
        x += p.size.x;
    }
}

void UiPainter::DrawWidgets(World& world, ImDrawList& list) {
    auto* ui = world.GetSubsystem<UiSystem>();
    if (!ui) return;
    // Graphics go first, or a control's background picture would cover its mark, knob or text.
    DrawGraphics(world, *ui, list);
    DrawSelectables(world, list);
}

void UiPainter::DrawGraphics(World& world, UiSystem& ui, ImDrawList& list) {
    for (const WidgetView& view : ui.VisibleWidgets()) {
        const UiRect& r = view.rect;
        ImVec2 a(r.x, r.y), b(r.xMax(), r.yMax());
        if (auto* text = dynamic_cast<Text*>(view.graphic)) {
            DrawRuns(list, text->Runs(), r, text->alignment, view.scale, true);
        } else if (auto* image = dynamic_cast<Image*>(view.graphic)) {
            if (!image->visible()) {
                list.AddImage(Tex(textures_.placeholder()), a, b);  // the picture is missing
            } else if (image->sprite.empty()) {
                // With no sprite the widget is a plain bar filled from the left: 200 wide at a
                // fill of 0.25 paints 50 pixels.
                list.AddRectFilled(a, ImVec2(r.x + r.width * image->fillAmount(), b.y),
                                   ToColor(image->color));
            } else {
                // The fill cuts the rectangle and the texture's u range by the same fraction, so
                // the picture is cropped instead of squeezed.
                float fill = image->fillAmount();
                list.AddImage(Tex(textures_.Get(image->texture())), a,
                              ImVec2(r.x + r.width * fill, b.y), ImVec2(0, 0), ImVec2(fill, 1),
                              ToColor(image->color));
            }
        } else if (auto* raw = dynamic_cast<RawImage*>(view.graphic)) {
            if (raw->texturePath.empty()) continue;
            Texture t = world.resources().LoadTexture(raw->texturePath, false);
            const UiRect& uv = raw->uvRect;
            list.AddImage(Tex(textures_.Get(t)), a, b, ImVec2(uv.x, uv.y),
                          ImVec2(uv.xMax(), uv.yMax()), ToColor(raw->color));
        }
    }
}

void UiPainter::DrawSelectables(World& world, ImDrawList& list) {
    // Selectables come straight from the world without a WidgetView, so their rectangle and scale
    // are worked out here from the screen size.
    Vector2 screen{static_cast<float>(world.screen().width),
                   static_cast<float>(world.screen().height)};
    const ImU32 ink = IM_COL32(20, 20, 20, 255), light = IM_COL32(240, 240, 240, 255);
    for (Selectable* s : world.FindObjectsOfType<Selectable>()) {
        RectTransform* rt = s->rectTransform();
        if (!rt) continue;
        UiRect r = rt->ScreenRect(screen);
        Canvas* canvas = rt->FindCanvas();
        float scale = canvas ? canvas->ScaleFor(screen) : 1;
        if (auto* toggle = dynamic_cast<Toggle*>(s)) {
            // The box sits at the left edge, centred vertically. A 40 high toggle at scale 1 gets
            // a 24 pixel box starting 8 below its top.
            float side = std::min(r.height, 24 * scale);
            ImVec2 a(r.x, r.y + (r.height - side) / 2), b(a.x + side, a.y + side);
            list.AddRectFilled(a, b, light, 3);
            list.AddRect(a, b, ink, 3, 0, 2);
            if (toggle->isOn())
                list.AddRectFilled(ImVec2(a.x + side * 0.22f, a.y + side * 0.22f),
                                   ImVec2(b.x - side * 0.22f, b.y - side * 0.22f),
                                   IM_COL32(40, 150, 60, 255), 2);
        } else if (auto* slider = dynamic_cast<Slider*>(s)) {
            float cy = r.y + r.height / 2, t = slider->normalizedValue();
            list.AddRectFilled(ImVec2(r.x, cy - 3 * scale), ImVec2(r.xMax(), cy + 3 * scale),
                               IM_COL32(90, 90, 90, 255), 3);
            list.AddRectFilled(ImVec2(r.x, cy - 3 * scale),
                               ImVec2(r.x + r.width * t, cy + 3 * scale),
                               IM_COL32(230, 140, 40, 255), 3);
            // The knob is centred on the end of the filled part, so at 0 or 1 half of it reaches
            // past the track.
            list.AddCircleFilled(ImVec2(r.x + r.width * t, cy), std::max(4.0f, r.height * 0.4f),
                                 light, 20);
        } else if (dynamic_cast<Dropdown*>(s)) {
            // For a 40 high dropdown, h is 10 and the arrow's centre lies 20 in from the right
            // edge.
            float h = r.height * 0.25f, cx = r.xMax() - r.height * 0.5f, cy = r.y + r.height / 2;
            list.AddTriangleFilled(ImVec2(cx - h, cy - h * 0.5f), ImVec2(cx + h, cy - h * 0.5f),
                                   ImVec2(cx, cy + h * 0.6f), IM_COL32(60, 60, 60, 255));
        } else if (auto* field = dynamic_cast<InputField*>(s)) {
            // Text takes 60% of the field's height, capped at 18 scaled units and never below 8
            // pixels: a 40 high field at scale 1 gives 24, capped to 18.
            float px = std::max(8.0f, std::min(r.height * 0.6f, 18 * scale));
            std::vector<TextRun> runs{{field->text(), Color{0.08f, 0.08f, 0.08f, 1}, 1}};
            UiRect inner{r.x + 6 * scale, r.y, r.width - 12 * scale, r.height};
            DrawRuns(list, runs, inner, TextAnchor::MiddleLeft, px, false);
            // DrawRuns checks the font for itself, but the caret measures the text directly and
            // needs its own check.
            if (field->isFocused() && font_) {
                float w = font_->CalcTextSizeA(px, 1e9f, 0, field->text().c_str()).x;
                // Long text would carry the caret out of the field, so it stops 2 pixels inside
                // the right edge.
                float cx = std::min(inner.x + w + 2, r.xMax() - 2);
                list.AddLine(ImVec2(cx, r.y + r.height * 0.2f),
                             ImVec2(cx, r.yMax() - r.height * 0.2f), ink, 2);
            }
        }
        // Drawn after the control's own state so that the grey veil covers it too.
        if (!s->IsInteractable() && s->isActiveAndEnabled())
            list.AddRectFilled(ImVec2(r.x, r.y), ImVec2(r.xMax(), r.yMax()),
                               IM_COL32(128, 128, 128, 110));
    }
    // Runs after the loop over all selectables, so an open list covers controls that lie beneath
    // it.
    for (const OpenDropdown& open : DropdownList::Open(world)) {
        for (size_t i = 0; i < open.entries.size(); ++i) {
            const UiRect& e = open.entries[i];
            bool chosen = static_cast<int>(i) == open.dropdown->value();
            list.AddRectFilled(ImVec2(e.x, e.y), ImVec2(e.xMax(), e.yMax()),
                               chosen ? IM_COL32(200, 215, 240, 255) : light);
            list.AddRect(ImVec2(e.x, e.y), ImVec2(e.xMax(), e.yMax()),
                         IM_COL32(120, 120, 120, 255));
            // Entries and options are matched by index, so there must be at least as many options
            // as entries.
            std::vector<TextRun> runs{
                {open.dropdown->options[i], Color{0.08f, 0.08f, 0.08f, 1}, 1}};
            DrawRuns(list, runs, {e.x + 8, e.y, e.width - 16, e.height}, TextAnchor::MiddleLeft,
                     std::max(8.0f, e.height * 0.5f), false);
        }
    }
}

void UiPainter::DrawGui(World& world, ImDrawList& list) {
    auto* ui = world.GetSubsystem<UiSystem>();
    if (!ui) return;
    // Holds pointers into the UI's draw list, which must stay unchanged until the last loop ends.
    std::vector<const GuiCommand*> commands;
    for (const GuiCommand& c : ui->DrawList()) commands.push_back(&c);
    std::stable_sort(commands.begin(), commands.end(),
                     [](const GuiCommand* x, const GuiCommand* y) {
                         // Higher depth is painted first and so ends up underneath; equal depths
                         // keep their issue order. Depths 5, 0, 5 with orders 0, 1, 2 paint as 0,
                         // 2, 1.
                         return x->depth != y->depth ? x->depth > y->depth : x->order < y->order;
                     });
    for (const GuiCommand* c : commands) {
        const UiRect& r = c->rect;
        ImVec2 a(r.x, r.y), b(r.xMax(), r.yMax());
        float alpha = c->enabled ? 1.0f : 0.5f;
        if (c->kind == GuiCommandKind::Box || c->kind == GuiCommandKind::Button) {
            bool button = c->kind == GuiCommandKind::Button;
            Color fill =
                button ? Color{0.25f, 0.25f, 0.28f, 0.85f} : Color{0.1f, 0.1f, 0.1f, 0.65f};
            list.AddRectFilled(a, b, ToColor(Multiply(fill, c->color), alpha), 3);
            list.AddRect(a, b, ToColor(Multiply({0.8f, 0.8f, 0.8f, 0.8f}, c->color), alpha), 3);
        }
        // A command of another kind may carry a texture too; it lands over the box and under the
        // text.
        if (c->texture || c->kind == GuiCommandKind::Texture)
            list.AddImage(Tex(textures_.Get(c->texture)), a, b, ImVec2(0, 0), ImVec2(1, 1),
                          ToColor(c->color, alpha));
        if (c->text.empty()) continue;
        int size = c->style.fontSize > 0 ? c->style.fontSize : 14;
        Color textColor = Multiply(c->style.normalTextColor, c->color);
        // DrawRuns takes no alpha of its own, so a disabled command's fade has to be in the colour
        // before parsing.
        textColor.a *= alpha;
        auto runs = RichText::Parse(c->text, textColor, size);
        UiRect inner = r;
        // Labels use their full rectangle; other kinds get a margin, so 100 by 30 leaves 92 by 26
        // for text.
        if (c->kind != GuiCommandKind::Label) inner = {r.x + 4, r.y + 2, r.width - 8, r.height - 4};
        DrawRuns(list, runs, inner, c->style.alignment, 1.0f, c->style.wordWrap);
    }
}

}  // namespace vx
