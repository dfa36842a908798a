// GuiStyle, GuiSkin: how immediate-mode labels, boxes and buttons draw their text.
#pragma once

#include "Text.h"
#include "platform/engine/Math.h"

namespace vx {

struct GuiStyle {
    int fontSize = 0;  // pixels; 0 uses the frontend's default size
    Color normalTextColor = Color::White();
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    friend bool operator==(const GuiStyle&, const GuiStyle&) = default;
};

struct GuiSkin {
    GuiStyle label{0, Color::White(), TextAnchor::UpperLeft, true};
    GuiStyle box{0, Color::White(), TextAnchor::UpperCenter, false};
    GuiStyle button{0, Color::White(), TextAnchor::MiddleCenter, false};
};

}  // namespace vx
