// Messages: named local calls with at most one argument, dispatched through a per-type table.
#pragma once

#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

namespace vx {

class Component;

using MessageArg = std::any;

enum class SendMessageOptions { DontRequireReceiver, RequireReceiver };

namespace detail {
// Numbers convert among themselves, as a loosely typed message call would.
template <class A>
bool ConvertArg(const MessageArg& in, A& out) {
    if (const A* p = std::any_cast<A>(&in)) {
        out = *p;
        return true;
    }
    if constexpr (std::is_arithmetic_v<A>) {
        if (auto p = std::any_cast<int>(&in)) return out = static_cast<A>(*p), true;
        if (auto p = std::any_cast<float>(&in)) return out = static_cast<A>(*p), true;
        if (auto p = std::any_cast<double>(&in)) return out = static_cast<A>(*p), true;
        if (auto p = std::any_cast<bool>(&in)) return out = static_cast<A>(*p), true;
    }
    if constexpr (std::is_same_v<A, std::string>) {
        if (auto p = std::any_cast<const char*>(&in)) return out = *p, true;
    }
    return false;
}
}  // namespace detail

// Handlers by name for one component type; a derived type starts from its base's table.
class MessageTable {
public:
    // Returns false when the argument does not fit the handler.
    using Handler = std::function<bool(Component&, const MessageArg&)>;

    template <class C>
    void Add(std::string name, void (C::*method)()) {
        handlers_[std::move(name)] = [method](Component& c, const MessageArg&) {
            (static_cast<C&>(c).*method)();
            return true;
        };
    }
    template <class C, class A>
    void Add(std::string name, void (C::*method)(A)) {
        using Arg = std::remove_cvref_t<A>;
        handlers_[std::move(name)] = [method](Component& c, const MessageArg& arg) {
            Arg value{};
            if (!detail::ConvertArg(arg, value)) return false;
            (static_cast<C&>(c).*method)(value);
            return true;
        };
    }
    const Handler* Find(std::string_view name) const {
        auto it = handlers_.find(std::string(name));
        return it == handlers_.end() ? nullptr : &it->second;
    }

private:
    std::unordered_map<std::string, Handler> handlers_;
};

}  // namespace vx
