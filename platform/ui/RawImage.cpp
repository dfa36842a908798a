// RawImage: picture loading of the raw image widget.
#include "RawImage.h"

#include "platform/engine/World.h"

namespace vx {

void RawImage::Awake() {
    SetTexture(texturePath);
}

void RawImage::SetTexture(std::string path) {
    texturePath = std::move(path);
    texture_ = texturePath.empty() ? nullptr : GetWorld().resources().LoadTexture(texturePath);
}

}  // namespace vx
