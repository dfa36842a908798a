// FieldCodec: the out-of-line readers and the error texts they share.
#include "FieldCodec.h"

#include <cmath>
#include <cstdio>

#include "ComponentRegistry.h"
#include "Resources.h"
#include "Shape.h"
#include "World.h"

namespace vx {

// Reads rotations, colours and resources from content JSON, and turns object paths into objects
// and back. The readers throw FieldError with just a reason, while ContentContext::Fail throws a
// ContentError that adds the file, object, component and field currently held in the context.
// FindByPath and PathWithin are counterparts: one follows a path down to an object, the other
// climbs from an object to write its path.
ContentError::ContentError(std::string f, std::string o, std::string c, std::string fl,
                           std::string r)
    : std::runtime_error([&] {
          // The base class is initialized before the members, so the parameters are still intact
          // here; they are moved from only afterwards.
          std::string s = f + ": object \"" + o + "\"";
          if (!c.empty()) s += ", component " + c;
          if (!fl.empty()) s += ", field \"" + fl + "\"";
          return s + ": " + r;
      }()),
      file(std::move(f)),
      objectPath(std::move(o)),
      component(std::move(c)),
      field(std::move(fl)),
      reason(std::move(r)) {}

GameObject* ContentContext::FindByPath(const std::string& path) const {
    // With a root, paths are relative to it and do not include its name.
    if (root) {
        if (path.empty() || path == ".") return root;
        Transform* t = root->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }
    // Without a root, the first segment names a scene root: "Body/Head" looks for "Head" below a
    // root called "Body". With no slash, substr takes the whole path.
    size_t slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (GameObject* r : sceneRoots) {
        if (r->name() != first) continue;
        if (slash == std::string::npos) return r;
        // Roots may share a name, so one that lacks the rest of the path does not end the search.
        if (Transform* t = r->transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

void ContentContext::Fail(const std::string& reason) const {
    throw ContentError(file, objectPath, component, field, reason);
}

namespace detail {

std::string JsonKind(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "a list";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::number_float:
            return "a number";
        default:
            // Signed and unsigned integers are separate JSON types and both end up here.
            return "a whole number";
    }
}

void WrongType(const char* expected, const Json& j) {
    throw FieldError(std::string("expected ") + expected + ", got " + JsonKind(j));
}

float ReadFloat(const Json& j) {
    if (!j.is_number()) WrongType("a number", j);
    float v = j.get<float>();
    // A number such as 1e39 is valid JSON but beyond float's range, so the conversion makes it
    // infinite.
    if (!std::isfinite(v)) throw FieldError("number is not finite");
    return v;
}

Texture LoadTextureField(ContentContext& ctx, const std::string& path) {
    Texture t = ctx.world.resources().LoadTexture(path, false);
    if (!t) throw FieldError("no picture at resource path \"" + path + "\"");
    return t;
}

AudioClip LoadAudioField(ContentContext& ctx, const std::string& path) {
    AudioClip c = ctx.world.resources().LoadAudioClip(path, false);
    if (!c) throw FieldError("no sound at resource path \"" + path + "\"");
    return c;
}

void CheckTemplateField(ContentContext& ctx, const std::string& path) {
    // Asks only whether the path exists, so a wrong path fails while the field is read and not at
    // first use.
    if (!ctx.world.resources().Exists(path))
        throw FieldError("no template at resource path \"" + path + "\"");
}

// An empty result is ambiguous, since it is also the path of the root itself; `inside` tells the
// two cases apart.
std::string PathWithin(const ContentContext& ctx, GameObject& target, bool& inside) {
    inside = false;
    if (!ctx.root) return {};
    std::vector<std::string> parts;
    for (Transform* t = &target.transform(); t; t = t->parent()) {
        if (&t->gameObject() == ctx.root) {
            inside = true;
            std::string path;
            // Names were collected from the target upwards, so {"Head", "Body"} is joined
            // backwards into "Body/Head". The root's own name is never added.
            for (auto it = parts.rbegin(); it != parts.rend(); ++it)
                path += (path.empty() ? "" : "/") + *it;
            return path;
        }
        parts.push_back(t->gameObject().name());
    }
    return {};
}

}  // namespace detail

void FieldCodec<Quaternion>::Read(const Json& j, Quaternion& q, ContentContext&) {
    if (j.is_array() && j.size() == 3) {
        q = math::Euler(detail::ReadFloat(j[0]), detail::ReadFloat(j[1]), detail::ReadFloat(j[2]));
    } else if (j.is_array() && j.size() == 4) {
        // The constructor takes w first while content puts it last, hence j[3] in front.
        Quaternion r(detail::ReadFloat(j[3]), detail::ReadFloat(j[0]), detail::ReadFloat(j[1]),
                     detail::ReadFloat(j[2]));
        // Normalizing divides by the length, so a quaternion of almost no length is refused first.
        if (glm::length(r) < 1e-6f) throw FieldError("a rotation quaternion cannot be zero");
        q = glm::normalize(r);
    } else {
        detail::WrongType("Euler degrees [x, y, z] or a quaternion [x, y, z, w]", j);
    }
}

void FieldCodec<Color>::Read(const Json& j, Color& c, ContentContext&) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        // The length is checked as well because sscanf ignores trailing text. Seven characters
        // leave alpha at 255, so "#FF0000" becomes (1, 0, 0, 1).
        bool ok = s.size() == 7 ? std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3
                                : s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r,
                                                               &g, &b, &a) == 4;
        if (!ok) throw FieldError("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        c = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        return;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        detail::WrongType("[r, g, b] or [r, g, b, a]", j);
    // List values are stored as given, without clamping; a missing alpha means opaque.
    c = {detail::ReadFloat(j[0]), detail::ReadFloat(j[1]), detail::ReadFloat(j[2]),
         j.size() == 4 ? detail::ReadFloat(j[3]) : 1.0f};
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> out;
    for (auto& [n, e] : byName_) out.push_back(n);
    // Sorting makes the result independent of the order in which byName_ is walked.
    std::sort(out.begin(), out.end());
    return out;
}

void RegisterEngineComponents(ComponentRegistry& registry) {
    // The engine's one component is the shared "Shape"; physics, media and UI register theirs.
    RegisterShapeComponent(registry);
}

}  // namespace vx
