// Image: a picture widget by resource path, tinted, optionally filled only in part.
#pragma once

#include <string>

#include "Graphic.h"
#include "platform/engine/Assets.h"

namespace vx {

class Image : public Graphic {
public:
    std::string sprite;  // resource path of the picture; "" draws a plain coloured rectangle

    void Awake() override;
    // Loads the picture now; a missing one is a log line and the image then shows nothing.
    void SetSprite(std::string path);
    const Texture& texture() const { return texture_; }
    // False when a picture was asked for and not found.
    bool visible() const { return sprite.empty() || texture_ != nullptr; }

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);  // clamped to 0..1

private:
    Texture texture_;
    float fillAmount_ = 1;
};

}  // namespace vx
