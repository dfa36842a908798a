// RawImage: a picture by resource path drawn with a chosen part of it (uvRect).
#pragma once

#include <string>

#include "Graphic.h"
#include "UiRect.h"
#include "platform/engine/Assets.h"

namespace vx {

class RawImage : public Graphic {
public:
    std::string texturePath;    // resource path; "" shows nothing
    UiRect uvRect{0, 0, 1, 1};  // part of the picture, 0..1

    void Awake() override;
    // Loads the picture now; a missing one is a log line and the image then shows nothing.
    void SetTexture(std::string path);
    const Texture& texture() const { return texture_; }

private:
    Texture texture_;
};

}  // namespace vx
