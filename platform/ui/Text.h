// Text: a text widget; tags in the text are drawn as their colours and sizes.
#pragma once

#include <string>
#include <vector>

#include "Graphic.h"
#include "RichText.h"
#include "platform/engine/FieldCodec.h"

namespace vx {

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

template <>
struct EnumNames<TextAnchor> {
    static constexpr std::array<std::pair<TextAnchor, std::string_view>, 9> values{{
        {TextAnchor::UpperLeft, "UpperLeft"},
        {TextAnchor::UpperCenter, "UpperCenter"},
        {TextAnchor::UpperRight, "UpperRight"},
        {TextAnchor::MiddleLeft, "MiddleLeft"},
        {TextAnchor::MiddleCenter, "MiddleCenter"},
        {TextAnchor::MiddleRight, "MiddleRight"},
        {TextAnchor::LowerLeft, "LowerLeft"},
        {TextAnchor::LowerCenter, "LowerCenter"},
        {TextAnchor::LowerRight, "LowerRight"},
    }};
};

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;  // layout units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool supportRichText = true;

    // The runs to draw: parsed tags, or the plain text as one run.
    std::vector<TextRun> Runs() const;
    // What the player reads.
    std::string PlainText() const;
};

}  // namespace vx
