// UTF-8 walking for log escaping and name checks.
#include "net/server/PeerText.h"

#include <cstdint>
#include <cstdio>

namespace vx::net {
namespace {

// Length of the UTF-8 sequence at text[at] and its code point, or 0 when it is not one.
std::size_t DecodeAt(std::string_view text, std::size_t at, char32_t& cp) {
    const auto b = static_cast<std::uint8_t>(text[at]);
    // The top bits of the first byte give the length: 0xC3 >> 5 is 6, so two bytes. A stray
    // continuation byte such as 0x80 gives 0.
    std::size_t n = b < 0x80           ? 1
                    : (b >> 5) == 0x6  ? 2
                    : (b >> 4) == 0xE  ? 3
                    : (b >> 3) == 0x1E ? 4
                                       : 0;
    if (n == 0 || at + n > text.size()) return 0;
    cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t i = 1; i < n; ++i) {
        const auto c = static_cast<std::uint8_t>(text[at + i]);
        if ((c >> 6) != 0x2) return 0;
        // Six payload bits per byte: 0xC3 0xA9 starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
        cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not UTF-8.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    // kMin is indexed by length, so 0xC0 0x80, which decodes to 0 in two bytes, is refused.
    if (cp < kMin[n] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
    return n;
}

bool IsControl(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
}

void AppendHex(std::string& out, std::uint8_t b) {
    char buf[5];
    std::snprintf(buf, sizeof buf, "\\x%02x", b);
    out += buf;
}

}  // namespace

std::string LogQuoted(std::string_view text, std::size_t maxBytes) {
    std::string out = "\"";
    std::size_t at = 0;
    // The limit is tested where a character starts, so one that begins just before it is copied
    // whole.
    while (at < text.size() && at < maxBytes) {
        char32_t cp = 0;
        const std::size_t n = DecodeAt(text, at, cp);
        if (n == 0) {
            // Skips a single byte, so a valid character right after a bad byte still decodes.
            AppendHex(out, static_cast<std::uint8_t>(text[at++]));
            continue;
        }
        if (cp == '\n') {
            out += "\\n";
        } else if (cp == '"' || cp == '\\') {
            out += '\\';
            out += static_cast<char>(cp);
        } else if (IsControl(cp)) {
            // A C1 control takes two bytes: U+0085 comes out as \xc2\x85.
            for (std::size_t i = 0; i < n; ++i)
                AppendHex(out, static_cast<std::uint8_t>(text[at + i]));
        } else {
            out.append(text.substr(at, n));
        }
        at += n;
    }
    if (at < text.size()) out += "...";
    return out + "\"";
}

bool IsCleanName(std::string_view name) {
    bool visible = false;
    for (std::size_t at = 0; at < name.size();) {
        char32_t cp = 0;
        const std::size_t n = DecodeAt(name, at, cp);
        if (n == 0 || IsControl(cp)) return false;
        if (cp != ' ') visible = true;
        at += n;
    }
    // Still false for an empty name.
    return visible;
}

}  // namespace vx::net
