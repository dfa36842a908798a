// GameObject: a scene object: name, tag, layer, active flag, transform and components.
#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "Component.h"
#include "ComponentType.h"
#include "Messages.h"
#include "Object.h"
#include "Ref.h"
#include "Transform.h"

namespace vx {

class Scene;
class World;
struct ComponentEntry;

// The tag of an object that was given none.
inline constexpr std::string_view kUntagged = "Untagged";

class GameObject : public Object {
public:
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t);
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int l) { layer_ = l; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Deactivating disables every component below and ends their timed sequences.
    void SetActive(bool on);
    bool IsDestroying() const { return destroying_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c), TypeOf(typeid(T), [] { return MakeComponentType<T>(); }));
        return ref;
    }
    // Adds a component the registry entry made (content loading).
    Component& AddComponent(std::unique_ptr<Component> c, const ComponentEntry& entry);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get()); t && !c->destroying_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get()); t && !c->destroying_) out.push_back(t);
        return out;
    }
    Component* GetComponent(std::string_view typeName) const;

    // Searches this object and its descendants, depth first; inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        bool answered = false;
        Component* first = FirstInTree(
            &detail::kCastKey<T>, [](Component* c) { return ComponentCast<T>(c) != nullptr; },
            includeInactive, answered);
        if (answered) return first ? ComponentCast<T>(first) : nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    // Searches this object and its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the handler `method` on every component of this object.
    void SendMessage(std::string_view method, const MessageArg& arg = {},
                     SendMessageOptions options = SendMessageOptions::DontRequireReceiver);
    // This object, then each ancestor.
    void SendMessageUpwards(std::string_view method, const MessageArg& arg = {},
                            SendMessageOptions options = SendMessageOptions::DontRequireReceiver);
    // This object and every active descendant.
    void BroadcastMessage(std::string_view method, const MessageArg& arg = {},
                          SendMessageOptions options = SendMessageOptions::DontRequireReceiver);

private:
    friend class World;
    friend class Transform;
    friend class Component;
    GameObject(std::string name) : name_(std::move(name)), transform_(*this) {
        sceneObject_ = true;
    }

    void Attach(std::unique_ptr<Component> c, const ComponentType& type);
    const ComponentType& TypeOf(std::type_index type, ComponentType (*make)()) const;
    void OnParentChanged();
    // GetComponentInChildren's answer from the World's lists per type, when they hold few
    // enough candidates to beat the walk of the tree (`answered` says whether they did).
    Component* FirstInTree(const void* key, bool (*is)(Component*), bool includeInactive,
                           bool& answered) const;
    bool Deliver(std::string_view method, const MessageArg& arg);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get()); t && !c->destroying_) out.push_back(t);
        for (Transform* child : transform_.children())
            child->gameObject().CollectInChildren(out, includeInactive);
    }

    std::string name_;
    std::string tag_{kUntagged};
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    bool built_ = true;        // false while content is still filling the object in
    uint64_t sceneOrder_ = 0;  // grows with each arrival in a scene: the scene's walk order
    bool freeing_ = false;
    Transform transform_;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

inline Transform& Component::transform() const {
    return gameObject_->transform();
}

// Component's searches forward to its object.
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

}  // namespace vx
