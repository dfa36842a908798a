// Canvas: scale of the reference layout on a given screen.
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace vx {

float Canvas::ScaleFor(Vector2 screenSize) const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize || referenceResolution.x <= 0 ||
        referenceResolution.y <= 0)
        return scaleFactor > 0 ? scaleFactor : 1;
    // Blend the two axis ratios in log space, so a half-way match treats 2x and 0.5x alike.
    float w = std::log2(std::max(screenSize.x, 1.0f) / referenceResolution.x);
    float h = std::log2(std::max(screenSize.y, 1.0f) / referenceResolution.y);
    float t = math::Clamp01(matchWidthOrHeight);
    return std::exp2(w + (h - w) * t);
}

}  // namespace vx
