// ContentFormat: parse with key order kept, refuse duplicates and broken text, write compactly.
#include "ContentFormat.h"

#include <algorithm>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

namespace vx::tools {

namespace {

using Json = nlohmann::ordered_json;

// Parses JSON into a tree that keeps key order and writes it back in one layout, so formatting
// depends on the values and not on the source's spacing. FormatContent parses while a callback
// watches for repeated keys, then Write walks the tree, asking the small predicates whether a
// value may stay on one line and Inline for that form. Failures come back in the result with the
// text left empty.
bool IsNumberList(const Json& j) {
    return j.is_array() && !j.empty() &&
           std::all_of(j.begin(), j.end(), [](const Json& e) { return e.is_number(); });
}

// A value that may sit inside a one-line object or list.
bool IsPlain(const Json& j) {
    return j.is_primitive() || IsNumberList(j) || (j.is_array() && j.empty()) ||
           (j.is_object() && j.empty());
}

// Looks at the members only, so an object that holds a filled object, or a list of strings, is not
// plain and breaks over several lines. For an object this visits the values, not the keys.
bool AllPlain(const Json& j) {
    return std::all_of(j.begin(), j.end(), [](const Json& e) { return IsPlain(e); });
}

// The -1 asks for no line breaks and the false keeps letters such as "ü" unescaped. Strict
// handling throws a type_error on broken UTF-8, which FormatContent catches.
std::string Scalar(const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::strict);
}

// The one-line form: "[1, 2, 3]", {"a": 1, "b": [0, 1]}.
std::string Inline(const Json& j) {
    if (j.is_primitive()) return Scalar(j);
    std::string out = j.is_array() ? "[" : "{";
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!first) out += ", ";
        first = false;
        if (j.is_object()) out += Scalar(Json(it.key())) + ": ";
        out += Inline(*it);
    }
    return out + (j.is_array() ? "]" : "}");
}

// Indent is the depth of the line that holds the value, and column is where the value itself
// starts. For "position" at indent 2 the key and colon take 12, so the value starts at 14 and has
// 86 of 100 left.
void Write(const Json& j, int indent, int column, int width, std::string& out) {
    // Tested before the width, so scalars, empty values and lists of numbers never break, however
    // long.
    if (j.is_primitive() || j.empty() || IsNumberList(j)) {
        out += Inline(j);
        return;
    }
    if (AllPlain(j)) {
        std::string line = Inline(j);
        if (column + static_cast<int>(line.size()) <= width) {
            out += line;
            return;
        }
    }
    std::string pad(static_cast<size_t>(indent + 2), ' ');
    out += j.is_array() ? "[\n" : "{\n";
    size_t i = 0;
    for (auto it = j.begin(); it != j.end(); ++it, ++i) {
        out += pad;
        std::string key = j.is_object() ? Scalar(Json(it.key())) + ": " : "";
        out += key;
        Write(*it, indent + 2, indent + 2 + static_cast<int>(key.size()), width, out);
        // A trailing comma is room for the next member; the last one leaves none.
        out += i + 1 < j.size() ? ",\n" : "\n";
    }
    out += std::string(static_cast<size_t>(indent), ' ') + (j.is_array() ? "]" : "}");
}

// Takes an offset from 0 and counts the line breaks before it. The cut to the text's size keeps
// the iterator in range when the error lies at the very end.
int LineOf(const std::string& text, size_t byte) {
    byte = std::min(byte, text.size());
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + byte, '\n'));
}

}  // namespace

FormatResult FormatContent(const std::string& source, int width) {
    FormatResult result;
    // The last of two equal keys would silently win and the other be lost: refuse instead.
    std::vector<std::set<std::string>> keys;
    std::string duplicate;
    // One set of keys for each open object, so {"a": {"c": 1}, "b": {"c": 2}} passes. Only the
    // first repeat is kept, and returning true keeps every value and lets parsing go on, so a
    // syntax error further down is reported instead of the repeat.
    auto watch = [&](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start) keys.emplace_back();
        if (event == Json::parse_event_t::object_end) keys.pop_back();
        if (event == Json::parse_event_t::key && duplicate.empty() && !keys.empty() &&
            !keys.back().insert(parsed.get<std::string>()).second)
            duplicate = parsed.get<std::string>();
        return true;
    };
    Json doc;
    try {
        doc = Json::parse(source, watch);
    } catch (const Json::parse_error& e) {
        // The parser counts bytes from 1 and LineOf from 0. The test for 0 keeps the unsigned
        // subtraction from wrapping round.
        result.line = LineOf(source, e.byte > 0 ? e.byte - 1 : 0);
        result.error = e.what();
        return result;
    }
    if (!duplicate.empty()) {
        size_t at = source.find("\"" + duplicate + "\"");
        at = source.find("\"" + duplicate + "\"", at + 1);
        result.line = at == std::string::npos ? 0 : LineOf(source, at);
        result.error = "the key \"" + duplicate + "\" appears twice in one object";
        return result;
    }
    // Written to a local string first, so a throw halfway leaves the result's text empty, which
    // callers read as a refusal.
    std::string out;
    try {
        Write(doc, 0, 0, width, out);
    } catch (const Json::type_error& e) {  // text that is not UTF-8
        result.error = e.what();
        return result;
    }
    result.text = out + "\n";
    return result;
}

}  // namespace vx::tools
