// AdMediation: the shared on-screen debug writer.
#include "AdMediation.h"

namespace vx {

void AdMediation::ScreenWrite(std::string text) {
    constexpr size_t kMaxLines = 12;  // the oldest line scrolls off
    screenLines_.push_back(std::move(text));
    if (screenLines_.size() > kMaxLines) screenLines_.erase(screenLines_.begin());
    OnScreenLinesChanged();
}

}  // namespace vx
