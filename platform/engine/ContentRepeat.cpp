// ContentRepeat: checking a repeat and writing each copy's index into it.
#include "ContentRepeat.h"

#include <string>
#include <string_view>

#include "ContentError.h"

namespace vx {

namespace {

using Json = nlohmann::json;

// Builds the copies of a repeated content object. ExpandRepeat checks the "repeat" block, reads
// its numbers through WholeNumber and charges the count to the caller's budget. It then runs
// Substitute over the rest of the object once per index. Substitute rebuilds the JSON recursively
// and leaves the digits inside strings and keys to WithIndex.
int WholeNumber(const Json& repeat, const char* key, int fallback, int lo, int hi) {
    if (!repeat.contains(key)) return fallback;
    const Json& v = repeat[key];
    if (!v.is_number_integer() || v.get<long long>() < lo || v.get<long long>() > hi)
        throw FieldError(std::string("repeat ") + key + " must be a whole number in " +
                         std::to_string(lo) + " ... " + std::to_string(hi) + ", got " + v.dump());
    return v.get<int>();
}

constexpr std::string_view kToken = "{index}";

std::string WithIndex(std::string s, const std::string& digits) {
    // The search resumes behind the inserted digits: with "12", "L{index}" has its token at 1,
    // becomes "L12" and is searched on from 3.
    for (size_t at = s.find(kToken); at != std::string::npos; at = s.find(kToken, at))
        s.replace(at, kToken.size(), digits), at += digits.size();
    return s;
}

Json Substitute(const Json& j, int index, const std::string& digits) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s == "$index") return index;
        return WithIndex(s, digits);
    }
    if (j.is_array()) {
        Json out = Json::array();
        for (auto& e : j) out.push_back(Substitute(e, index, digits));
        return out;
    }
    // A repeat inside keeps its own tokens for its own index.
    if (j.is_object() && j.contains("repeat")) return j;
    if (j.is_object()) {
        Json out = Json::object();
        // Keys that turn equal after substitution share one entry, and the one visited last wins.
        for (auto& [k, v] : j.items()) out[WithIndex(k, digits)] = Substitute(v, index, digits);
        return out;
    }
    return j;
}

}  // namespace

std::vector<Json> ExpandRepeat(const Json& node, int& budget) {
    const Json& repeat = node["repeat"];
    if (!repeat.is_object() || !repeat.contains("count"))
        throw FieldError("repeat must be {\"count\": N} with an optional \"first\" index");
    for (auto& [key, value] : repeat.items())
        if (key != "count" && key != "first")
            throw FieldError("unknown repeat key \"" + key + "\" (count, first)");
    int count = WholeNumber(repeat, "count", 0, 0, kMaxRepeated);
    int first = WholeNumber(repeat, "first", 0, -1000000, 1000000);
    // A count equal to the remaining budget passes; a larger one throws before anything is
    // deducted.
    if (count > budget)
        throw FieldError("repeating makes more than " + std::to_string(kMaxRepeated) +
                         " objects in one load");
    budget -= count;
    Json body = node;
    // Without this, Substitute would take the body for a nested repeat and return it with its
    // tokens untouched.
    body.erase("repeat");
    std::vector<Json> copies;
    copies.reserve(static_cast<size_t>(count));
    // With first 1 and count 3 the indices are 1, 2 and 3. The limits above keep the sum well
    // inside an int.
    for (int i = first; i < first + count; ++i)
        copies.push_back(Substitute(body, i, std::to_string(i)));
    return copies;
}

}  // namespace vx
