// PropertyTable: a room's or player's custom properties, typed values by case-sensitive key.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/net/NetValue.h"

namespace vx {

class PropertyTable {
public:
    PropertyTable() = default;
    explicit PropertyTable(net::PropertyTable entries) : entries_(std::move(entries)) {}

    template <class T>
    void Set(const std::string& key, const T& value) {
        SetValue(key, ToNetValue(value));
    }
    // A null value removes the key, as the service does.
    void SetValue(const std::string& key, NetValue value);
    bool Remove(const std::string& key);

    const NetValue* Find(const std::string& key) const;
    bool Has(const std::string& key) const { return Find(key) != nullptr; }
    // The value under key when it has exactly type T; nothing when absent or of another type.
    template <class T>
    std::optional<T> Get(const std::string& key) const {
        return GetFrom<T>(entries_, key);
    }
    // The same over a wire table read in place, without wrapping (copying) it first.
    template <class T>
    static std::optional<T> GetFrom(const net::PropertyTable& entries, const std::string& key) {
        const NetValue* v = net::FindProperty(entries, key);
        T out{};
        if (!v || !NetCodec<T>::From(*v, out, nullptr)) return std::nullopt;
        return out;
    }

    std::vector<std::string> Keys() const;
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const net::PropertyTable& entries() const { return entries_; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    net::PropertyTable entries_;
};

}  // namespace vx
