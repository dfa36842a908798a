// Text: the runs and the plain reading of a text widget.
#include "Text.h"

namespace vx {

std::vector<TextRun> Text::Runs() const {
    if (!supportRichText) return {TextRun{text, color, fontSize, false, false}};
    return RichText::Parse(text, color, fontSize);
}

std::string Text::PlainText() const {
    return supportRichText ? RichText::Strip(text) : text;
}

}  // namespace vx
