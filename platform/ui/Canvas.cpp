// Canvas: scale of the reference layout on a given screen.
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace vx {

float Canvas::ScaleFor(Vector2 screenSize) const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize || referenceResolution.x <= 0 ||
        referenceResolution.y <= 0)
        return scaleFactor > 0 ? scaleFactor : 1;
    float w = std::max(screenSize.x, 1.0f) / referenceResolution.x;
    float h = std::max(screenSize.y, 1.0f) / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
            return std::min(w, h);
        case ScreenMatchMode::Shrink:
            return std::max(w, h);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    // Blend the two axis ratios in log space, so a half-way match treats 2x and 0.5x alike.
    float t = math::Clamp01(matchWidthOrHeight);
    return std::exp2(std::log2(w) + (std::log2(h) - std::log2(w)) * t);
}

}  // namespace vx
