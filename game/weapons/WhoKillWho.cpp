// WhoKillWho: bounding and escaping feed texts.
#include "WhoKillWho.h"

#include <cctype>

namespace vx::game {

std::string WhoKillWho::FeedText(std::string_view text) {
    std::size_t cut = text.size();
    if (cut > kMaxTextBytes) {
        cut = kMaxTextBytes;
        // Back up over continuation bytes to the start of the character that did not fit.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    }
    std::string out;
    out.reserve(cut + 8);
    for (std::size_t i = 0; i < cut; ++i) {
        const char c = text[i];
        out += c;
        const char next = i + 1 < cut ? text[i + 1] : '\0';
        if (c == '<' && (next == '/' || std::isalpha(static_cast<unsigned char>(next)))) out += ' ';
    }
    return out;
}

}  // namespace vx::game
