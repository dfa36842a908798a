// LobbyText: UTF-8 checking, control-character removal and cutting at a character boundary.
#include "LobbyText.h"

namespace vx::game {

namespace lobby_text {

namespace {

// Length of the UTF-8 sequence starting at text[i], or 0 when it is not a valid one
// (overlong forms, surrogates and values past U+10FFFF included).
std::size_t SequenceLength(std::string_view text, std::size_t i) {
    // Bytes go through unsigned char because plain char may be signed, and then 0xC3 would compare
    // as a negative number.
    auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = at(i);
    if (c < 0x80) return 1;
    // Lead bytes 0x80 to 0xC1 give 0: 0x80 to 0xBF can only continue a sequence, and C0 or C1
    // could only begin an overlong form.
    std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    // The size test must come before the reads below; it also turns down a sequence cut off by the
    // end of the text, such as a lone C3.
    if (n == 0 || c > 0xF4 || i + n > text.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((at(i + k) & 0xC0) != 0x80) return 0;
    // A second byte surely exists here, since one-byte characters have already returned and n fits
    // in the text.
    unsigned char c1 = at(i + 1);
    if (c == 0xE0 && c1 < 0xA0) return 0;  // overlong
    if (c == 0xED && c1 >= 0xA0) return 0;  // surrogate
    if (c == 0xF0 && c1 < 0x90) return 0;  // overlong
    if (c == 0xF4 && c1 >= 0x90) return 0;  // past U+10FFFF
    return n;
}

// C0 controls, DEL, and the C1 controls (U+0080 .. U+009F, two bytes C2 80 .. C2 9F).
bool IsControl(std::string_view text, std::size_t i, std::size_t n) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (n == 1) return c < 0x20 || c == 0x7F;
    // The caller passes n from SequenceLength, so with n == 2 the byte at i + 1 is present.
    return n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
}

}  // namespace

// Steps from one sequence start to the next and stops at the first bad one; an empty text counts
// as valid.
bool ValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = SequenceLength(text, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

// Counts the bytes that are not continuation bytes, so "é" (C3 A9) adds one. The figure is a
// character count only for text that has passed ValidUtf8.
std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

// Validates first, then copies whole characters up to the limit, then trims. Blanks at the front
// use up the limit because trimming comes last: with maxChars 3, "  abcd" is copied as "  a" and
// ends as "a".
Cleaned Clean(std::string_view typed, std::size_t maxChars, std::string_view what) {
    Cleaned out;
    const std::string field(what);
    // The loop below relies on this check: a sequence length of 0 would keep it from moving on.
    if (!ValidUtf8(typed)) {
        out.message = "The " + field + " is not valid text; type it again.";
        return out;
    }
    bool dropped = false, cut = false;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < typed.size();) {
        std::size_t n = SequenceLength(typed, i);
        if (IsControl(typed, i, n)) {
            // A control character does not count towards maxChars, and one found after the limit
            // does not set the cut flag.
            dropped = true;
        } else if (chars == maxChars) {
            cut = true;
            break;
        } else {
            out.text.append(typed.substr(i, n));
            ++chars;
        }
        i += n;
    }
    auto first = out.text.find_first_not_of(' ');
    auto last = out.text.find_last_not_of(' ');
    // A text of blanks alone has no first position and becomes empty, which the next test refuses.
    out.text = first == std::string::npos ? std::string() : out.text.substr(first, last - first + 1);
    if (out.text.empty()) {
        out.message = "The " + field + " is empty.";
        return out;
    }
    out.ok = true;
    // Both flags can be set; the message about the cut then wins. The result is accepted either
    // way.
    if (cut)
        out.message = "The " + field + " was cut to " + std::to_string(maxChars) + " characters.";
    else if (dropped)
        out.message = "Control characters were taken out of the " + field + ".";
    return out;
}

// Control characters are reported before length, and validity before both, because the other two
// tests need well-formed sequences.
std::string PasswordProblem(std::string_view password) {
    if (!ValidUtf8(password)) return "The password is not valid text; type it again.";
    for (std::size_t i = 0; i < password.size();) {
        std::size_t n = SequenceLength(password, i);
        if (IsControl(password, i, n)) return "The password may not hold control characters.";
        i += n;
    }
    if (CharacterCount(password) > kMaxPassword)
        return "The password is longer than " + std::to_string(kMaxPassword) + " characters.";
    return {};
}

std::string Lower(std::string_view text) {
    std::string out(text);
    // Bytes of multi-byte characters are 0x80 or above and fall outside A to Z, so UTF-8 text
    // stays intact and keeps its length.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace lobby_text

}  // namespace vx::game
