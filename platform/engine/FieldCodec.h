// FieldCodec: how each kind of configuration field is read from and written to content JSON.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Assets.h"
#include "ContentContext.h"
#include "ContentError.h"
#include "GameObject.h"
#include "Math.h"
#include "Ref.h"

namespace vx {

using Json = nlohmann::json;

// Maps C++ field types to content JSON through specializations of FieldCodec, whose Read fills a
// field or throws and whose Write returns the JSON for it. The list codec calls its element's
// codec, so lists can hold whatever has a codec of its own. The ContentContext passed along
// carries the names used in errors, the deferred work and the list of external objects. References
// by path take two steps: Read only queues them in ctx.deferred, and the queue has to run later,
// while both the context and the fields are still at the same addresses.
class Template;
// A template named by resource path, loaded when first used.
struct TemplateRef {
    // Empty means no template: null reads as this, and this is written back as null.
    std::string path;
    explicit operator bool() const { return !path.empty(); }
};

// Specialize with `static constexpr std::array<std::pair<E, std::string_view>, N> values` to let
// content name an enum's values; numbers always work.
template <class E>
struct EnumNames;

// The second parameter is there for enable_if, which lets one specialization serve a whole family
// of types, such as every enum.
template <class T, class = void>
struct FieldCodec;  // left undefined: an unsupported field type fails to compile

namespace detail {
std::string JsonKind(const Json& j);
[[noreturn]] void WrongType(const char* expected, const Json& j);
float ReadFloat(const Json& j);
Texture LoadTextureField(ContentContext& ctx, const std::string& path);
AudioClip LoadAudioField(ContentContext& ctx, const std::string& path);
void CheckTemplateField(ContentContext& ctx, const std::string& path);
std::string PathWithin(const ContentContext& ctx, GameObject& target, bool& inside);
}  // namespace detail

// bool counts as arithmetic in C++, so it is excluded by name and left to its own codec, which
// takes no numbers.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const Json& j, T& out, ContentContext&) {
        if (!j.is_number()) detail::WrongType("a number", j);
        if constexpr (std::is_integral_v<T>) {
            // JSON keeps 3 and 3.0 apart: an integer field accepts the first and rejects the
            // second.
            if (!j.is_number_integer()) detail::WrongType("a whole number", j);
            out = j.get<T>();
        } else {
            out = j.get<T>();
        }
    }
    static Json Write(const T& v, ContentContext&) { return v; }
};

template <>
struct FieldCodec<bool> {
    static void Read(const Json& j, bool& out, ContentContext&) {
        if (!j.is_boolean()) detail::WrongType("true or false", j);
        out = j.get<bool>();
    }
    static Json Write(const bool& v, ContentContext&) { return v; }
};

template <>
struct FieldCodec<std::string> {
    static void Read(const Json& j, std::string& out, ContentContext&) {
        if (!j.is_string()) detail::WrongType("a string", j);
        out = j.get<std::string>();
    }
    static Json Write(const std::string& v, ContentContext&) { return v; }
};

// Fills N floats from a list of exactly N numbers. The vector codecs pass the address of x, so
// this relies on the other members following it directly in memory.
template <int N>
void ReadFloats(const Json& j, float* out, const char* what) {
    if (!j.is_array() || j.size() != N) detail::WrongType(what, j);
    for (int i = 0; i < N; ++i) out[i] = detail::ReadFloat(j[i]);
}

template <>
struct FieldCodec<Vector2> {
    static void Read(const Json& j, Vector2& v, ContentContext&) {
        ReadFloats<2>(j, &v.x, "[x, y]");
    }
    static Json Write(const Vector2& v, ContentContext&) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldCodec<Vector3> {
    static void Read(const Json& j, Vector3& v, ContentContext&) {
        ReadFloats<3>(j, &v.x, "[x, y, z]");
    }
    static Json Write(const Vector3& v, ContentContext&) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct FieldCodec<Vector4> {
    static void Read(const Json& j, Vector4& v, ContentContext&) {
        ReadFloats<4>(j, &v.x, "[x, y, z, w]");
    }
    static Json Write(const Vector4& v, ContentContext&) {
        return Json::array({v.x, v.y, v.z, v.w});
    }
};
// Rotations are Euler degrees [x, y, z] or a quaternion [x, y, z, w].
template <>
struct FieldCodec<Quaternion> {
    static void Read(const Json& j, Quaternion& q, ContentContext&);
    // The quaternion form is always written, in the order the four-number branch of Read expects.
    // Euler degrees are for reading only.
    static Json Write(const Quaternion& q, ContentContext&) {
        return Json::array({q.x, q.y, q.z, q.w});
    }
};
// Colours are [r, g, b], [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
    static void Read(const Json& j, Color& c, ContentContext&);
    // Four numbers are written even for an opaque colour, so alpha survives a round trip.
    static Json Write(const Color& c, ContentContext&) { return Json::array({c.r, c.g, c.b, c.a}); }
};

// EnumNames is only declared in its general form, so naming `values` is valid just for enums that
// specialize it. For the others the concept is false and does not stop the build.
template <class E>
concept NamedEnum = requires {
    EnumNames<E>::values;
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(const Json& j, E& out, ContentContext&) {
        // A number is cast directly, without a look at the names, so this works for enums that
        // have none.
        if (j.is_number_integer()) {
            out = static_cast<E>(j.get<int>());
            return;
        }
        // The test has to be constexpr: for an enum without names the loop over `values` would not
        // compile.
        if constexpr (NamedEnum<E>) {
            if (j.is_string()) {
                for (auto& [value, name] : EnumNames<E>::values)
                    if (name == j.get<std::string>()) {
                        out = value;
                        return;
                    }
                throw FieldError("unknown value \"" + j.get<std::string>() + "\"");
            }
        }
        detail::WrongType("a whole number or a value name", j);
    }
    // Written as a number, which Read accepts whether or not the enum has names.
    static Json Write(const E& v, ContentContext&) { return static_cast<int>(v); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const Json& j, std::vector<T>& out, ContentContext& ctx) {
        if (!j.is_array()) detail::WrongType("a list", j);
        // The list gets its full size before any element is read. A Ref element keeps a reference
        // to its slot until the deferred step, and growing the list in between would move the
        // slots and leave that reference dangling.
        out.assign(j.size(), T{});
        std::string field = ctx.field;
        for (size_t i = 0; i < j.size(); ++i) {
            // Errors name the exact element: the third entry of "points" is reported as
            // "points[2]", and nested lists add a further index.
            ctx.field = field + "[" + std::to_string(i) + "]";
            FieldCodec<T>::Read(j[i], out[i], ctx);
        }
        // Skipped when an element throws, so the context still names the failing element then.
        ctx.field = field;
    }
    static Json Write(const std::vector<T>& v, ContentContext& ctx) {
        Json a = Json::array();
        for (auto& e : v) a.push_back(FieldCodec<T>::Write(e, ctx));
        return a;
    }
};

// An object of the same tree by path ("Body/Head", "" for the root); components are found on it.
template <class T>
struct FieldCodec<Ref<T>> {
    static void Read(const Json& j, Ref<T>& out, ContentContext& ctx) {
        // Cleared first, so null or an external that cannot be resolved leaves the reference empty
        // and not at its old target.
        out.Reset();
        if (j.is_null()) return;
        if (j.is_object() && j.contains("$external")) {
            // The number is a position in ctx.externals, as handed out by Write, so reading needs
            // a list in the same order.
            size_t i = j["$external"].get<size_t>();
            if (i < ctx.externals.size() && ctx.externals[i]) Assign(*ctx.externals[i], out, ctx);
            return;
        }
        if (!j.is_string()) detail::WrongType("an object path", j);
        std::string path = j.get<std::string>();
        ContentContext* c = &ctx;
        // The context moves on to other fields before the deferred call runs, so the names are
        // copied now. The context and `out` are captured by address and must outlive the queue.
        std::string objectPath = ctx.objectPath, component = ctx.component, field = ctx.field;
        ctx.deferred.push_back([c, &out, path, objectPath, component, field] {
            GameObject* target = c->FindByPath(path);
            // Puts the names back, so that a failure here or in Assign is reported for the field
            // that asked and not for the one read last.
            c->objectPath = objectPath;
            c->component = component;
            c->field = field;
            if (!target) c->Fail("no object at path \"" + path + "\"");
            Assign(*target, out, *c);
        });
    }
    static Json Write(const Ref<T>& r, ContentContext& ctx) {
        T* t = r.Get();
        if (!t) return nullptr;
        GameObject& go = TargetObject(*t);
        bool inside = false;
        std::string path = detail::PathWithin(ctx, go, inside);
        if (inside) return path;
        // An object outside the tree has no path, so it is stored in the context and written as
        // its position there: the first one becomes {"$external": 0}. Each such reference adds an
        // entry, even when its object is already listed.
        ctx.externals.emplace_back(&go);
        return Json{{"$external", ctx.externals.size() - 1}};
    }

private:
    static GameObject& TargetObject(T& t) {
        if constexpr (std::is_same_v<T, GameObject>)
            return t;
        else if constexpr (std::is_same_v<T, Transform>)
            return t.gameObject();
        else
            return t.gameObject();
    }
    // An object and its transform are there by nature, but a component has to be searched for, and
    // a missing one fails the load.
    static void Assign(GameObject& target, Ref<T>& out, ContentContext& ctx) {
        if constexpr (std::is_same_v<T, GameObject>) {
            out = Ref<T>(&target);
        } else if constexpr (std::is_same_v<T, Transform>) {
            out = Ref<T>(&target.transform());
        } else {
            T* c = target.GetComponent<T>();
            if (!c) ctx.Fail("object \"" + target.name() + "\" has no such component");
            out = Ref<T>(c);
        }
    }
};

template <>
struct FieldCodec<TemplateRef> {
    static void Read(const Json& j, TemplateRef& out, ContentContext& ctx) {
        // Clearing first makes null mean "no template", whatever the field held before.
        out = {};
        if (j.is_null()) return;
        if (!j.is_string()) detail::WrongType("a template path", j);
        out.path = j.get<std::string>();
        detail::CheckTemplateField(ctx, out.path);
    }
    static Json Write(const TemplateRef& t, ContentContext&) {
        return t.path.empty() ? Json() : Json(t.path);
    }
};

template <>
struct FieldCodec<Texture> {
    static void Read(const Json& j, Texture& out, ContentContext& ctx) {
        // Cleared before loading, so the old picture is gone for null and also when the new path
        // fails.
        out.reset();
        if (j.is_null()) return;
        if (!j.is_string()) detail::WrongType("a picture path", j);
        out = detail::LoadTextureField(ctx, j.get<std::string>());
    }
    static Json Write(const Texture& t, ContentContext&) { return t ? Json(t->path) : Json(); }
};

template <>
struct FieldCodec<AudioClip> {
    static void Read(const Json& j, AudioClip& out, ContentContext& ctx) {
        out.reset();
        if (j.is_null()) return;
        if (!j.is_string()) detail::WrongType("a sound path", j);
        out = detail::LoadAudioField(ctx, j.get<std::string>());
    }
    // Clips made in code have no path and are not written.
    static Json Write(const AudioClip& c, ContentContext&) {
        // No clip and a clip without a path both give null, which reads back as no clip.
        return c && !c->path.empty() ? Json(c->path) : Json();
    }
};

}  // namespace vx
