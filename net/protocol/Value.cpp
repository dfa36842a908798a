// Property table helpers.
#include "net/protocol/Value.h"

#include <algorithm>

namespace vx::net {

// Uses a vector of pairs as a small map, searched from the front. The returned pointer leads into
// the table, so a later SetProperty can invalidate it.
const Value* FindProperty(const PropertyTable& table, const std::string& key) {
    for (const auto& p : table)
        if (p.key == key) return &p.value;
    return nullptr;
}

void SetProperty(PropertyTable& table, const std::string& key, Value value) {
    auto it =
        std::find_if(table.begin(), table.end(), [&](const Property& p) { return p.key == key; });
    // Null is never stored here, and removing an absent key does nothing.
    if (value.IsNull()) {
        if (it != table.end()) table.erase(it);
        return;
    }
    if (it != table.end())
        it->value = std::move(value);
    else
        table.push_back({key, std::move(value)});
}

}  // namespace vx::net
