// GuiCommand: one entry of a frame's immediate-mode draw list.
#pragma once

#include <string>

#include "GuiStyle.h"
#include "UiRect.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Math.h"

namespace vx {

enum class GuiCommandKind { Label, Box, Button, Texture };

struct GuiCommand {
    GuiCommandKind kind = GuiCommandKind::Label;
    UiRect rect;       // screen pixels, origin top left
    std::string text;  // may carry rich-text tags
    Texture texture;   // Texture commands; may be null for a button or box
    GuiStyle style;
    Color color;          // the GUI colour in effect when it was recorded
    int depth = 0;        // lower depth draws on top, as set before the call
    bool enabled = true;  // false draws greyed and never reports a press
    int order = 0;        // recording order within the frame
};

}  // namespace vx
