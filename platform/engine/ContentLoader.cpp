// ContentLoader: strict reading of object trees (unknown names and wrong types fail the load).
#include "ContentLoader.h"

#include <algorithm>
#include <set>

#include "ComponentRegistry.h"
#include "ContentError.h"
#include "ContentRepeat.h"
#include "ContentShapes.h"
#include "FieldCodec.h"
#include "GameObject.h"
#include "LayerTable.h"
#include "Resources.h"
#include "Template.h"
#include "World.h"

namespace vx {

namespace {
// Turns content JSON into object trees and live trees back into JSON. BuildNode makes one object,
// applies its fields, adds its components and recurses through BuildChild, while a node naming a
// template goes to BuildFromTemplate. BuildScene and BuildResolved then run the context's deferred
// queue, followed by afterBuild; BuildTree leaves both queues to its caller. The context also
// carries the reader's position for errors, and a failed build destroys the object it was making
// before the error travels on.
const std::set<std::string> kObjectKeys = {"name",     "tag",      "layer",    "active",
                                           "position", "rotation", "scale",    "components",
                                           "children", "template", "overrides"};

std::string ChildPath(const std::string& parent, const std::string& name) {
    if (name.empty()) return parent;
    return parent.empty() ? name : parent + "/" + name;
}

// Reports a FieldError or JSON exception from `f` through ctx.Fail while ctx.field still names the
// key. A ContentError is neither kind and passes through, so with nested calls the innermost field
// is the one reported.
template <class F>
void WithField(ContentContext& ctx, const std::string& field, F&& f) {
    std::string saved = ctx.field;
    ctx.field = field;
    try {
        f();
    } catch (const FieldError& e) {
        ctx.Fail(e.what());
    } catch (const nlohmann::json::exception& e) {
        ctx.Fail(e.what());
    }
    ctx.field = saved;
}

// An optional field read as T and handed to apply; errors name the field.
template <class T, class Apply>
void ReadOptional(const Json& node, const char* key, ContentContext& ctx, Apply&& apply) {
    // A missing key leaves the object's current value alone, so a node layered over a template
    // changes just what it names.
    if (!node.contains(key)) return;
    WithField(ctx, key, [&] {
        T value{};
        FieldCodec<T>::Read(node[key], value, ctx);
        apply(value);
    });
}
}  // namespace

GameObject& ContentLoader::BuildTree(const Json& node, Transform* parent, ContentContext& ctx) {
    std::string base = ctx.root ? ctx.objectPath : std::string();
    return BuildNode(node, parent, ctx, base);
}

GameObject& ContentLoader::BuildNode(const Json& node, Transform* parent, ContentContext& ctx,
                                     const std::string& parentPath) {
    // Levels are counted across templates, so a self-including one stops here. A template
    // reference costs two levels, one for the node and one for the template's root. Level 64
    // passes and 65 fails; the count is put back by hand because the guard below does not exist
    // yet.
    if (++depth_ > 64) {
        --depth_;
        ctx.Fail("objects nest too deeply (a template may include itself)");
    }
    struct DepthGuard {
        int& d;
        ~DepthGuard() { --d; }
    } guard{depth_};
    if (!node.is_object()) {
        ctx.objectPath = parentPath;
        ctx.Fail("an object must be a JSON object, got " + detail::JsonKind(node));
    }
    std::string name =
        node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>() : "";
    // Branches off before the default name is given, so an unnamed template node keeps the
    // template's name.
    if (node.contains("template")) return BuildFromTemplate(node, parent, ctx, parentPath);
    if (name.empty()) name = "GameObject";
    std::string path = ChildPath(parentPath, name);
    ctx.objectPath = path;
    ctx.component.clear();
    ctx.field.clear();
    // Keys are checked before the object is made, so a misspelled one leaves nothing to clean up.
    // "repeat" is refused here too: BuildChild has to expand it first.
    for (auto& [key, value] : node.items())
        if (!kObjectKeys.count(key))
            WithField(ctx, key, [&] { throw FieldError("unknown object key"); });
    if (node.contains("overrides"))
        WithField(ctx, "overrides", [&] { throw FieldError("overrides need a template"); });

    GameObject& go = world_.NewObject(BuildKey{}, name, parent, false);
    bool isRoot = ctx.root == nullptr && parent == nullptr;
    if (isRoot) ctx.sceneRoots.push_back(&go);
    try {
        ApplyObjectFields(node, go, ctx);
        if (node.contains("components")) AddComponents(node["components"], go, ctx);
        if (node.contains("children")) {
            const Json& children = node["children"];
            if (!children.is_array())
                WithField(ctx, "children", [&] { detail::WrongType("a list", children); });
            for (auto& child : children) BuildChild(child, &go.transform(), ctx, path);
        }
    } catch (...) {
        // Children have a parent and list nothing, so the last entry is this object; it must go,
        // or BuildScene's catch would destroy it a second time.
        if (isRoot) ctx.sceneRoots.pop_back();
        world_.DestroyImmediate(go);
        throw;
    }
    return go;
}

void ContentLoader::BuildChild(const Json& node, Transform* parent, ContentContext& ctx,
                               const std::string& parentPath) {
    if (!node.is_object() || !node.contains("repeat")) {
        BuildNode(node, parent, ctx, parentPath);
        return;
    }
    ctx.objectPath = ChildPath(parentPath, node.value("name", std::string("?")));
    ctx.component.clear();
    std::vector<Json> copies;
    // Expansion finishes before the first copy is built, so a bad "repeat" creates no objects.
    WithField(ctx, "repeat", [&] { copies = ExpandRepeat(node, repeatBudget_); });
    for (auto& copy : copies) BuildNode(copy, parent, ctx, parentPath);
}

// Builds the template's tree first, then lays the node over it. If the template sets a tag and a
// position and the node gives just a position, the tag stays the template's.
GameObject& ContentLoader::BuildFromTemplate(const Json& node, Transform* parent,
                                             ContentContext& ctx, const std::string& parentPath) {
    std::string tpath;
    ctx.objectPath = ChildPath(parentPath, node.value("name", std::string("?")));
    WithField(ctx, "template", [&] {
        if (!node["template"].is_string()) detail::WrongType("a template path", node["template"]);
        tpath = node["template"].get<std::string>();
    });
    std::shared_ptr<const Template> t;
    // A ContentError would pass straight through WithField without mentioning the object that
    // asked for the template. Rethrown as a FieldError, it is reported at that object, with the
    // template's own message inside.
    WithField(ctx, "template", [&] {
        try {
            t = world_.resources().LoadOrThrow(tpath);
        } catch (const ContentError& e) {
            throw FieldError(std::string("template \"") + tpath + "\" failed: " + e.what());
        }
    });
    // The nested template resolves its own paths against its own root.
    ContentContext inner{world_, t->file()};
    GameObject& go = BuildNode(t->root(), parent, inner, "");
    inner.root = &go;
    try {
        // Runs before the node's name, children and overrides are applied, so the template's
        // references resolve against the template as written. afterBuild moves up instead of
        // running, because the overrides below may still change what it reads.
        for (auto& d : inner.deferred) d();
        for (auto& a : inner.afterBuild) ctx.afterBuild.push_back(std::move(a));
        if (node.contains("name")) go.SetName(node["name"].get<std::string>());
        std::string path = ChildPath(parentPath, go.name());
        ctx.objectPath = path;
        ctx.component.clear();
        ctx.field.clear();
        for (auto& [key, value] : node.items())
            if (!kObjectKeys.count(key))
                WithField(ctx, key, [&] { throw FieldError("unknown object key"); });
        ApplyObjectFields(node, go, ctx);
        if (node.contains("components")) AddComponents(node["components"], go, ctx);
        if (node.contains("children"))
            for (auto& child : node["children"]) BuildChild(child, &go.transform(), ctx, path);
        // Comes after the steps above so that overrides can also reach children and components
        // this node has just added.
        if (node.contains("overrides")) ApplyOverrides(node["overrides"], go, ctx);
        // Listed only after the rest has succeeded, so the catch has no entry to take back.
        if (ctx.root == nullptr && parent == nullptr) ctx.sceneRoots.push_back(&go);
    } catch (...) {
        world_.DestroyImmediate(go);
        throw;
    }
    return go;
}

void ContentLoader::ApplyObjectFields(const Json& node, GameObject& go, ContentContext& ctx) {
    ContentContext& c = ctx;
    ReadOptional<std::string>(node, "tag", c, [&](const std::string& t) { go.SetTag(t); });
    if (node.contains("layer"))
        WithField(c, "layer", [&] {
            const Json& l = node["layer"];
            if (l.is_string()) {
                int layer = world_.layers().NameToLayer(l.get<std::string>());
                if (layer < 0) throw FieldError("unknown layer \"" + l.get<std::string>() + "\"");
                go.SetLayer(layer);
            } else {
                int layer = 0;
                FieldCodec<int>::Read(l, layer, c);
                if (layer < 0 || layer >= LayerTable::kCount)
                    throw FieldError("layer out of range");
                go.SetLayer(layer);
            }
        });
    ReadOptional<Vector3>(node, "position", c,
                          [&](const Vector3& p) { go.transform().SetLocalPosition(p); });
    ReadOptional<Quaternion>(node, "rotation", c,
                             [&](const Quaternion& q) { go.transform().SetLocalRotation(q); });
    ReadOptional<Vector3>(node, "scale", c,
                          [&](const Vector3& v) { go.transform().SetLocalScale(v); });
    // Not built yet: only flags change, no callbacks.
    ReadOptional<bool>(node, "active", c, [&](bool on) { go.SetActive(on); });
}

void ContentLoader::AddComponents(const Json& list, GameObject& go, ContentContext& ctx) {
    if (!list.is_array()) WithField(ctx, "components", [&] { detail::WrongType("a list", list); });
    std::vector<BuiltComponent> built;
    for (auto& item : list) {
        ctx.component.clear();
        if (!item.is_object() || !item.contains("type") || !item["type"].is_string())
            WithField(ctx, "components",
                      [&] { throw FieldError("each component needs a \"type\" name"); });
        std::string type = item["type"].get<std::string>();
        ctx.component = type;
        const ComponentEntry* entry = world_.registry().Find(type);
        if (!entry) ctx.Fail("unknown component type");
        std::unique_ptr<Component> c = entry->create();
        Component& ref = *c;
        // Fields are read before the object takes the component, so if one fails the unique_ptr
        // frees it and the object never holds it half set.
        ReadFields(item, ref, type, ctx, true);
        bool enabled = true;
        if (item.contains("enabled"))
            WithField(ctx, "enabled",
                      [&] { FieldCodec<bool>::Read(item["enabled"], enabled, ctx); });
        go.AddComponent(std::move(c), *entry);
        if (!enabled) ref.SetEnabled(false);
        built.push_back({&item, entry, &ref});
    }
    ctx.component.clear();
    QueueSharedShapes(built, go, ctx);
}

// The bindings static_cast `c` to the class registered under `type`, so the two have to match, and
// `type` has to be a registered name because `entry` is dereferenced directly.
void ContentLoader::ReadFields(const Json& fields, Component& c, const std::string& type,
                               ContentContext& ctx, bool allowType) {
    const ComponentEntry* entry = world_.registry().Find(type);
    for (auto& [key, value] : fields.items()) {
        // AddComponents handles these two itself. For overrides allowType is false, so "enabled"
        // there is looked up as a field and fails unless the component binds that name.
        if (allowType && (key == "type" || key == "enabled")) continue;
        const FieldBinding* f = entry->Field(key);
        WithField(ctx, key, [&] {
            if (!f) throw FieldError("unknown field");
            f->read(c, value, ctx);
        });
    }
}

// Expects path, then component type, then fields: {"Arm/Hand": {"Light": {"range": 5}}} sets
// `range` on the Light of the object at Arm/Hand. Fields not named keep their values.
void ContentLoader::ApplyOverrides(const Json& overrides, GameObject& go, ContentContext& ctx) {
    if (!overrides.is_object())
        WithField(ctx, "overrides", [&] { detail::WrongType("an object", overrides); });
    std::string base = ctx.objectPath;
    for (auto& [path, byType] : overrides.items()) {
        Transform* t = path.empty() ? &go.transform() : go.transform().Find(path);
        ctx.objectPath = ChildPath(base, path);
        if (!t)
            WithField(ctx, "overrides",
                      [&] { throw FieldError("no object at path \"" + path + "\""); });
        for (auto& [type, fields] : byType.items()) {
            ctx.component = type;
            Component* c = t->gameObject().GetComponent(type);
            // An override changes a component that is already there and adds none; new ones belong
            // in the node's "components".
            if (!c || !fields.is_object()) ctx.Fail("no such component to override");
            ReadFields(fields, *c, type, ctx, false);
        }
    }
    ctx.objectPath = base;
    ctx.component.clear();
}

void ContentLoader::Wake(GameObject& root) {
    world_.FinishBuild(BuildKey{}, root);
}

GameObject& ContentLoader::BuildResolved(const Json& node, Transform* parent, ContentContext& ctx) {
    GameObject& go = BuildNode(node, parent, ctx, "");
    ctx.root = &go;
    try {
        // Both loops walk their vector by iterator, so a callback must not append to the queue it
        // runs from: a reallocation would invalidate the loop.
        for (auto& d : ctx.deferred) d();
        for (auto& a : ctx.afterBuild) a();
    } catch (...) {
        world_.DestroyImmediate(go);
        throw;
    }
    return go;
}

std::vector<GameObject*> ContentLoader::BuildScene(const Json& doc, const std::string& file) {
    ContentContext ctx{world_, file};
    std::vector<GameObject*> roots;
    try {
        if (!doc.is_object()) ctx.Fail("a scene must be a JSON object");
        for (auto& [key, value] : doc.items())
            if (key != "name" && key != "settings" && key != "objects")
                WithField(ctx, key, [&] { throw FieldError("unknown scene key"); });
        if (doc.contains("objects")) {
            const Json& objects = doc["objects"];
            if (!objects.is_array())
                WithField(ctx, "objects", [&] { detail::WrongType("a list", objects); });
            for (auto& node : objects) BuildChild(node, nullptr, ctx, "");
        }
        // Copied, not moved, because the catch still needs ctx.sceneRoots if a queued call throws.
        roots = ctx.sceneRoots;
        for (auto& d : ctx.deferred) d();
        for (auto& a : ctx.afterBuild) a();
    } catch (...) {
        for (GameObject* r : ctx.sceneRoots) world_.DestroyImmediate(*r);
        throw;
    }
    return roots;
}

Json ContentLoader::Serialize(GameObject& root, ContentContext& ctx) {
    ctx.root = &root;
    return SerializeNode(root, ctx);
}

// Writes a node BuildNode can read back. A tree that came from a template is written out in full,
// with no "template" or "overrides", so reading it back does not consult the template.
Json ContentLoader::SerializeNode(GameObject& go, ContentContext& ctx) {
    Json node;
    node["name"] = go.name();
    node["tag"] = go.tag();
    node["layer"] = go.layer();
    node["active"] = go.activeSelf();
    Transform& t = go.transform();
    node["position"] = FieldCodec<Vector3>::Write(t.localPosition(), ctx);
    node["rotation"] = FieldCodec<Quaternion>::Write(t.localRotation(), ctx);
    node["scale"] = FieldCodec<Vector3>::Write(t.localScale(), ctx);
    Json comps = Json::array();
    for (auto& c : go.components()) {
        // A component on its way out would otherwise come back to life in the copy.
        if (c->IsDestroying()) continue;
        const ComponentEntry* entry = world_.registry().Find(c->Type().type);
        // Without an entry there are no bindings to write with, and AddComponents would refuse the
        // type on reading.
        if (!entry) {
            world_.log().Warningf("Component {} on '{}' is not registered and is not copied",
                                  c->Type().name, go.name());
            continue;
        }
        Json item;
        item["type"] = entry->name;
        // Written only when false, as AddComponents takes a missing "enabled" as true.
        if (!c->enabled()) item["enabled"] = false;
        for (auto& f : entry->fields) item[f.name] = f.write(*c, ctx);
        comps.push_back(std::move(item));
    }
    node["components"] = std::move(comps);
    Json children = Json::array();
    for (Transform* child : t.children())
        children.push_back(SerializeNode(child->gameObject(), ctx));
    node["children"] = std::move(children);
    return node;
}

}  // namespace vx
