// Settings: the few rules the settings state enforces itself.
#include "Settings.h"

#include <algorithm>

namespace vx {

// A minimised or zero-sized window still leaves at least 1 by 1, so no dimension is ever set to
// zero here.
void Screen::SetResolution(int w, int h, bool full) {
    width = std::max(1, w);
    height = std::max(1, h);
    fullScreen = full;
}

bool Application::OpenURL(const std::string& url) {
    // A search from position 0 matches only at the start, which makes this a case-sensitive prefix
    // test.
    bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    bool printable =
        std::all_of(url.begin(), url.end(), [](unsigned char c) { return c > 32 && c < 127; });
    if (!web || !printable) return false;
    openedUrls_.push_back(url);
    if (urlOpener) urlOpener(url);
    return true;
}

void QualitySettings::SetQualityLevel(int index) {
    // With the six default names, 9 becomes 5 and -1 becomes 0.
    level = std::clamp(index, 0, static_cast<int>(names.size()) - 1);
}

}  // namespace vx
