// NetValue: the wire's typed values, and how engine and game types become them and back.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "net/protocol/Value.h"
#include "platform/engine/Math.h"

namespace vx {

class Network;

using NetValue = net::Value;
using NetValueArray = net::ValueArray;

// Name of a value's type as log lines show it ("float", "string", "Vector3").
const char* NetValueTypeName(const NetValue& value);

// NetCodec<T>: To(value) makes a wire value; From(wire, out, network) fills `out` only when the
// wire value has exactly that type (a byte is not an int). `network` resolves players; it may
// be null. Types outside the closed set have no codec and fail to compile.
template <class T, class = void>
struct NetCodec;

template <class T, class W>
struct PlainNetCodec {
    static NetValue To(const T& v) { return NetValue(static_cast<W>(v)); }
    static bool From(const NetValue& in, T& out, const Network*) {
        const W* p = in.Get<W>();
        if (!p) return false;
        out = static_cast<T>(*p);
        return true;
    }
};

template <>
struct NetCodec<bool> : PlainNetCodec<bool, bool> {
    static constexpr const char* kName = "bool";
};
template <>
struct NetCodec<std::uint8_t> : PlainNetCodec<std::uint8_t, std::uint8_t> {
    static constexpr const char* kName = "byte";
};
template <>
struct NetCodec<std::int32_t> : PlainNetCodec<std::int32_t, std::int32_t> {
    static constexpr const char* kName = "int";
};
template <>
struct NetCodec<float> : PlainNetCodec<float, float> {
    static constexpr const char* kName = "float";
};
template <>
struct NetCodec<double> : PlainNetCodec<double, double> {
    static constexpr const char* kName = "double";
};
template <>
struct NetCodec<std::string> : PlainNetCodec<std::string, std::string> {
    static constexpr const char* kName = "string";
};

template <>
struct NetCodec<Vector3> {
    static constexpr const char* kName = "Vector3";
    static NetValue To(const Vector3& v) { return NetValue(net::Vec3{v.x, v.y, v.z}); }
    static bool From(const NetValue& in, Vector3& out, const Network*);
};

template <>
struct NetCodec<Quaternion> {
    static constexpr const char* kName = "Quaternion";
    static NetValue To(const Quaternion& q) { return NetValue(net::Quat{q.x, q.y, q.z, q.w}); }
    static bool From(const NetValue& in, Quaternion& out, const Network*);
};

// A value of any type, taken as it came.
template <>
struct NetCodec<NetValue> {
    static constexpr const char* kName = "value";
    static NetValue To(const NetValue& v) { return v; }
    static bool From(const NetValue& in, NetValue& out, const Network*) {
        out = in;
        return true;
    }
};

template <class T>
struct NetCodec<std::vector<T>> {
    static constexpr const char* kName = "array";
    static NetValue To(const std::vector<T>& v) {
        NetValueArray a;
        a.reserve(v.size());
        for (const auto& e : v) a.push_back(NetCodec<T>::To(e));
        return NetValue(std::move(a));
    }
    static bool From(const NetValue& in, std::vector<T>& out, const Network* network) {
        const NetValueArray* a = in.Get<NetValueArray>();
        if (!a) return false;
        std::vector<T> items(a->size());
        for (std::size_t i = 0; i < a->size(); ++i)
            if (!NetCodec<T>::From((*a)[i], items[i], network)) return false;
        out = std::move(items);
        return true;
    }
};

// Argument conversion for calls and streams: string literals travel as strings.
template <class T>
NetValue ToNetValue(const T& v) {
    if constexpr (std::is_convertible_v<const T&, const char*>)
        return NetValue(std::string(v));
    else
        return NetCodec<std::remove_cvref_t<T>>::To(v);
}

}  // namespace vx
