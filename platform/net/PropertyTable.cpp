// PropertyTable: keyed access over the wire's property list.
#include "platform/net/PropertyTable.h"

#include <algorithm>

namespace vx {

// Keeps properties in the wire's own list: setting and finding go through the net helpers, while
// Remove and Keys walk the entries directly.
void PropertyTable::SetValue(const std::string& key, NetValue value) {
    net::SetProperty(entries_, key, std::move(value));
}

bool PropertyTable::Remove(const std::string& key) {
    // erase_if returns the number of entries erased, so an absent key gives false.
    return std::erase_if(entries_, [&](const net::Property& p) { return p.key == key; }) > 0;
}

const NetValue* PropertyTable::Find(const std::string& key) const {
    return net::FindProperty(entries_, key);
}

std::vector<std::string> PropertyTable::Keys() const {
    std::vector<std::string> out;
    for (const auto& p : entries_) out.push_back(p.key);
    return out;
}

}  // namespace vx
