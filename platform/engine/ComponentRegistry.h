// ComponentRegistry: component type names mapped to factories and field bindings, so content
// files can build and configure them.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "Component.h"
#include "ComponentType.h"
#include "FieldCodec.h"

namespace vx {

struct FieldBinding {
    std::string name;
    std::function<void(Component&, const Json&, ContentContext&)> read;
    std::function<Json(const Component&, ContentContext&)> write;
};

class Shape;

// A component that may take its geometry from its object's "Shape" (colliders, renderers).
struct SharedShapeUse {
    std::vector<std::string> ownFields;  // any of these in content: it has a shape of its own
    bool required = false;  // with none of them and no Shape on the object, the load fails
    // Copies the Shape in, keeping the component's own centre if it gave one; throws FieldError
    // for a kind the component cannot be.
    std::function<void(Component&, const Shape&, bool keepCenter)> take;
};

struct ComponentEntry {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    ComponentType (*makeType)() = nullptr;
    std::vector<FieldBinding> fields;
    std::optional<SharedShapeUse> sharedShape;
    const FieldBinding* Field(std::string_view n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
};

template <class T>
class ComponentBinder {
public:
    explicit ComponentBinder(ComponentEntry& e) : entry_(e) {}
    // Binds a configuration field under the name content files use.
    template <class F, class C>
    ComponentBinder& Field(std::string name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        entry_.fields.push_back({std::move(name),
                                 [member](Component& c, const Json& j, ContentContext& ctx) {
                                     FieldCodec<F>::Read(j, static_cast<T&>(c).*member, ctx);
                                 },
                                 [member](const Component& c, ContentContext& ctx) {
                                     return FieldCodec<F>::Write(static_cast<const T&>(c).*member,
                                                                 ctx);
                                 }});
        return *this;
    }
    // Binds a field read and written through accessors (for state that must stay consistent).
    template <class F>
    ComponentBinder& Property(std::string name, F (T::*get)() const, void (T::*set)(F)) {
        entry_.fields.push_back({std::move(name),
                                 [set](Component& c, const Json& j, ContentContext& ctx) {
                                     F v{};
                                     FieldCodec<F>::Read(j, v, ctx);
                                     (static_cast<T&>(c).*set)(v);
                                 },
                                 [get](const Component& c, ContentContext& ctx) {
                                     return FieldCodec<F>::Write((static_cast<const T&>(c).*get)(),
                                                                 ctx);
                                 }});
        return *this;
    }

    // Lets the component take its geometry from a "Shape" on its object when content gives it
    // none of `ownFields`.
    ComponentBinder& TakesShape(std::vector<std::string> ownFields, bool required,
                                void (*take)(T&, const Shape&, bool keepCenter)) {
        entry_.sharedShape = SharedShapeUse{
            std::move(ownFields), required,
            [take](Component& c, const Shape& s, bool keep) { take(static_cast<T&>(c), s, keep); }};
        return *this;
    }

private:
    ComponentEntry& entry_;
};

class ComponentRegistry {
public:
    template <class T>
    ComponentBinder<T> Register(std::string name) {
        auto e = std::make_unique<ComponentEntry>();
        e->name = name;
        e->type = typeid(T);
        e->create = [] { return std::make_unique<T>(); };
        e->makeType = [] { return MakeComponentType<T>(); };
        ComponentEntry& ref = *e;
        byType_[typeid(T)] = &ref;
        byName_[std::move(name)] = std::move(e);
        return ComponentBinder<T>(ref);
    }
    const ComponentEntry* Find(std::string_view name) const {
        auto it = byName_.find(std::string(name));
        return it == byName_.end() ? nullptr : it->second.get();
    }
    const ComponentEntry* Find(std::type_index type) const {
        auto it = byType_.find(type);
        return it == byType_.end() ? nullptr : it->second;
    }
    std::vector<std::string> Names() const;

private:
    std::unordered_map<std::string, std::unique_ptr<ComponentEntry>> byName_;
    std::unordered_map<std::type_index, ComponentEntry*> byType_;
};

// The components the engine itself provides to content.
void RegisterEngineComponents(ComponentRegistry& registry);

}  // namespace vx
