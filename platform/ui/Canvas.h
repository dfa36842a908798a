// Canvas: the root of a widget tree; scales its reference layout to the screen.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/FieldCodec.h"
#include "platform/engine/Math.h"

namespace vx {

enum class CanvasScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

// How ScaleWithScreenSize fits the reference resolution to a screen of another shape.
enum class ScreenMatchMode {
    MatchWidthOrHeight = 0,  // blend the width and height ratios by matchWidthOrHeight
    Expand = 1,              // the whole reference layout stays on screen; the canvas grows
    Shrink = 2,              // the reference layout fills the screen; its edges may be cut
};

class Canvas : public Component {
public:
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{800, 600};  // pixels the layout was made for
    // Panels made at the reference size must fit any screen shape, from 4:3 to a wide phone.
    ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
    float matchWidthOrHeight = 0.5f;  // MatchWidthOrHeight: 0 follows the width, 1 the height
    float scaleFactor = 1;            // used by ConstantPixelSize
    int sortingOrder = 0;             // higher canvases draw and hit on top

    // Screen pixels per layout unit for a screen of `screenSize` pixels.
    float ScaleFor(Vector2 screenSize) const;
};

template <>
struct EnumNames<CanvasScaleMode> {
    static constexpr std::array<std::pair<CanvasScaleMode, std::string_view>, 2> values{
        {{CanvasScaleMode::ConstantPixelSize, "ConstantPixelSize"},
         {CanvasScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"}}};
};

template <>
struct EnumNames<ScreenMatchMode> {
    static constexpr std::array<std::pair<ScreenMatchMode, std::string_view>, 3> values{
        {{ScreenMatchMode::MatchWidthOrHeight, "MatchWidthOrHeight"},
         {ScreenMatchMode::Expand, "Expand"},
         {ScreenMatchMode::Shrink, "Shrink"}}};
};

}  // namespace vx
