// RichText: parsing and stripping of the game's text tags.
#include "RichText.h"

#include <array>
#include <cctype>
#include <charconv>
#include <utility>

namespace vx {

namespace {

// Turns tagged text into runs of one colour, size and style, or into the same text without its
// tags. Both jobs go through Walk, which cuts the text wherever ReadTag recognises a tag and hands
// the pieces to two callbacks, so Parse and Strip agree on what counts as a tag. Parse holds the
// open tags as state shared by its callbacks, while Strip ignores them. ReadTag leaves colour
// values to ParseColor, which takes hex digits or a name from the table below.
struct NamedColor {
    std::string_view name;
    Color color;
};

// Names must be lower case, since ParseColor lowers the value before comparing. The array size
// must equal the number of entries: a spare slot would have an empty name and match an empty
// value.
constexpr std::array<NamedColor, 14> kNames{{
    {"red", {1, 0, 0, 1}},
    {"green", {0, 0.5f, 0, 1}},
    {"lime", {0, 1, 0, 1}},
    {"blue", {0, 0, 1, 1}},
    {"yellow", {1, 1, 0, 1}},
    {"white", {1, 1, 1, 1}},
    {"black", {0, 0, 0, 1}},
    {"grey", {0.5f, 0.5f, 0.5f, 1}},
    {"gray", {0.5f, 0.5f, 0.5f, 1}},
    {"orange", {1, 0.65f, 0, 1}},
    {"cyan", {0, 1, 1, 1}},
    {"magenta", {1, 0, 1, 1}},
    {"purple", {0.5f, 0, 0.5f, 1}},
    {"brown", {0.65f, 0.16f, 0.16f, 1}},
}};

// The view's length is not checked, so callers must pass two characters: "80" gives 128 / 255,
// about 0.502. The end check refuses "8g", where from_chars stops after the 8.
bool HexByte(std::string_view s, float& out) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + 2, v, 16);
    if (ec != std::errc() || p != s.data() + 2) return false;
    out = static_cast<float>(v) / 255.0f;
    return true;
}

enum class TagKind { None, Color, Size, Bold, Italic };

struct Tag {
    TagKind kind = TagKind::None;
    bool closing = false;
    Color color;
    int size = 0;
    size_t length = 0;  // characters the tag takes, brackets included
};

std::string Lower(std::string_view s) {
    std::string out(s);
    for (auto& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

// Reads a tag at text[0] == '<'; kind None when it is not one the game uses.
Tag ReadTag(std::string_view text) {
    Tag tag;
    size_t end = text.find('>');
    if (end == std::string_view::npos) return tag;
    std::string body = Lower(text.substr(1, end - 1));
    // Set for unknown tags as well; it counts only when kind is not None.
    tag.length = end + 1;
    if (!body.empty() && body[0] == '/') {
        tag.closing = true;
        body.erase(0, 1);
        if (body == "color") tag.kind = TagKind::Color;
        if (body == "size") tag.kind = TagKind::Size;
        if (body == "b") tag.kind = TagKind::Bold;
        if (body == "i") tag.kind = TagKind::Italic;
        return tag;
    }
    if (body == "b") tag.kind = TagKind::Bold;
    if (body == "i") tag.kind = TagKind::Italic;
    // Lower keeps the length, so offsets found in the lowered body fit this view too.
    std::string_view raw = text.substr(1, end - 1);
    if (body.rfind("color=", 0) == 0) {
        std::string_view value = raw.substr(6);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (auto c = RichText::ParseColor(value)) {
            tag.kind = TagKind::Color;
            tag.color = *c;
        }
    }
    if (body.rfind("size=", 0) == 0) {
        std::string_view value = raw.substr(5);
        int n = 0;
        auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        // The whole value must be a positive number: "20" passes, while "20px" and "0" leave kind
        // None and the tag is shown as text.
        if (ec == std::errc() && p == value.data() + value.size() && n > 0) {
            tag.kind = TagKind::Size;
            tag.size = n;
        }
    }
    return tag;
}

// Walks the text, calling onText for plain stretches and onTag for recognised tags.
template <class OnText, class OnTag>
void Walk(std::string_view text, OnText onText, OnTag onTag) {
    size_t start = 0, i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        Tag tag = ReadTag(text.substr(i));
        // Steps over the '<' alone, not on to the '>', so a later tag is still found: in "1 < 2
        // <b>x" the first '<' reads as the unknown " 2 <b", and the scan then reaches the real
        // <b>.
        if (tag.kind == TagKind::None) {
            ++i;
            continue;
        }
        if (i > start) onText(text.substr(start, i - start));
        onTag(tag);
        i += tag.length;
        start = i;
    }
    if (start < text.size()) onText(text.substr(start));
}

}  // namespace

std::optional<Color> RichText::ParseColor(std::string_view value) {
    if (!value.empty() && value[0] == '#') {
        std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        Color c;
        if (!HexByte(hex.substr(0, 2), c.r) || !HexByte(hex.substr(2, 2), c.g) ||
            !HexByte(hex.substr(4, 2), c.b))
            return std::nullopt;
        if (hex.size() == 8 && !HexByte(hex.substr(6, 2), c.a)) return std::nullopt;
        return c;
    }
    std::string name = Lower(value);
    for (auto& n : kNames)
        if (n.name == name) return n.color;
    return std::nullopt;
}

std::vector<TextRun> RichText::Parse(std::string_view text, Color baseColor, int baseSize) {
    // The base entries are never popped, so back() is valid throughout and a surplus closing tag
    // changes nothing. Each kind has its own state, so tags of different kinds may overlap without
    // nesting.
    std::vector<Color> colors{baseColor};
    std::vector<int> sizes{baseSize};
    // Depths rather than flags: in "<b><b>x</b>y</b>" the y is still bold.
    int bold = 0, italic = 0;
    std::vector<TextRun> runs;
    auto onText = [&](std::string_view s) {
        TextRun run{std::string(s), colors.back(), sizes.back(), bold > 0, italic > 0};
        if (!runs.empty()) {
            TextRun& last = runs.back();
            // Joins stretches whose look did not change, such as those around an empty <b></b>, so
            // neighbouring runs differ in look.
            if (last.color == run.color && last.size == run.size && last.bold == run.bold &&
                last.italic == run.italic) {
                last.text += run.text;
                return;
            }
        }
        runs.push_back(std::move(run));
    };
    auto onTag = [&](const Tag& t) {
        switch (t.kind) {
            case TagKind::Color:
                if (!t.closing)
                    colors.push_back(t.color);
                else if (colors.size() > 1)
                    colors.pop_back();
                break;
            case TagKind::Size:
                if (!t.closing)
                    sizes.push_back(t.size);
                else if (sizes.size() > 1)
                    sizes.pop_back();
                break;
            case TagKind::Bold:
                bold = t.closing ? std::max(0, bold - 1) : bold + 1;
                break;
            case TagKind::Italic:
                italic = t.closing ? std::max(0, italic - 1) : italic + 1;
                break;
            case TagKind::None:
                break;
        }
    };
    Walk(text, onText, onTag);
    return runs;
}

std::string RichText::Strip(std::string_view text) {
    std::string out;
    Walk(
        text, [&](std::string_view s) { out += s; }, [](const Tag&) {});
    return out;
}

}  // namespace vx
