// RpcTable: the remote calls one component type answers, by name, with typed parameters.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"
#include "platform/net/NetValue.h"
#include "platform/net/NetworkTypes.h"

namespace vx {

namespace detail {

template <class... A>
constexpr bool LastIsInfo() {
    if constexpr (sizeof...(A) == 0) {
        return false;
    } else {
        using Last = std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>;
        return std::is_same_v<std::remove_cvref_t<Last>, NetworkMessageInfo>;
    }
}

std::string RpcArgError(std::size_t position, const NetValue& got, const char* wanted);
std::string RpcCountError(std::size_t got, std::size_t wanted);

template <std::size_t I, std::size_t Wire, class T>
void DecodeRpcArg(T& out, const NetValueArray& args, const NetworkMessageInfo& info,
                  const Network* network, std::string& error) {
    if (!error.empty()) return;
    if constexpr (I >= Wire) {
        out = info;
    } else if (!NetCodec<T>::From(args[I], out, network)) {
        error = RpcArgError(I + 1, args[I], NetCodec<T>::kName);
    }
}

template <class C, class... A, std::size_t... I>
std::string InvokeRpc(C& target, void (C::*method)(A...), const NetValueArray& args,
                      [[maybe_unused]] const NetworkMessageInfo& info,
                      [[maybe_unused]] const Network* network, std::index_sequence<I...>) {
    constexpr std::size_t wire = sizeof...(A) - (LastIsInfo<A...>() ? 1 : 0);
    if (args.size() != wire) return RpcCountError(args.size(), wire);
    std::tuple<std::remove_cvref_t<A>...> values;
    std::string error;
    (DecodeRpcArg<I, wire>(std::get<I>(values), args, info, network, error), ...);
    if (!error.empty()) return error;
    (target.*method)(std::get<I>(values)...);
    return {};
}

}  // namespace detail

class RpcTable {
public:
    // Runs the handler; returns why the arguments did not fit, or "" when it ran.
    using Handler = std::function<std::string(Component&, const NetValueArray&,
                                              const NetworkMessageInfo&, const Network*)>;

    // Parameters are wire types (bool, std::uint8_t, int, float, double, std::string, Vector3,
    // Quaternion, NetworkPlayer, std::vector of these, NetValue); a trailing
    // `const NetworkMessageInfo&` receives the sender, the time and the view.
    template <class C, class... A>
    void Add(std::string name, void (C::*method)(A...)) {
        handlers_[std::move(name)] = [method](Component& c, const NetValueArray& args,
                                              const NetworkMessageInfo& info,
                                              const Network* network) {
            return detail::InvokeRpc(static_cast<C&>(c), method, args, info, network,
                                     std::index_sequence_for<A...>{});
        };
    }
    const Handler* Find(std::string_view name) const {
        auto it = handlers_.find(std::string(name));
        return it == handlers_.end() ? nullptr : &it->second;
    }

private:
    std::unordered_map<std::string, Handler> handlers_;
};

// The table of a component type, built from its DescribeRpcs the first time it is asked for
// and kept with the type; null when the type answers no calls.
const RpcTable* RpcTableOf(const ComponentType& type);

}  // namespace vx
