// Canvas: the root of a widget tree; scales its reference layout to the screen.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/FieldCodec.h"
#include "platform/engine/Math.h"

namespace vx {

enum class CanvasScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

class Canvas : public Component {
public:
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{800, 600};  // pixels the layout was made for
    float matchWidthOrHeight = 0.5f;        // 0 follows the width, 1 the height
    float scaleFactor = 1;                  // used by ConstantPixelSize
    int sortingOrder = 0;                   // higher canvases draw and hit on top

    // Screen pixels per layout unit for a screen of `screenSize` pixels.
    float ScaleFor(Vector2 screenSize) const;
};

template <>
struct EnumNames<CanvasScaleMode> {
    static constexpr std::array<std::pair<CanvasScaleMode, std::string_view>, 2> values{
        {{CanvasScaleMode::ConstantPixelSize, "ConstantPixelSize"},
         {CanvasScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"}}};
};

}  // namespace vx
