// Image: picture loading and fill of the image widget.
#include "Image.h"

#include <cmath>

#include "platform/engine/World.h"

namespace vx {

void Image::Awake() {
    SetSprite(sprite);
}

void Image::SetSprite(std::string path) {
    sprite = std::move(path);
    texture_ = sprite.empty() ? nullptr : GetWorld().resources().LoadTexture(sprite);
}

void Image::SetFillAmount(float amount) {
    fillAmount_ = math::Clamp01(amount);
}

}  // namespace vx
