// GameObject: activation, component attachment and named messages.
#include "GameObject.h"

#include "World.h"

namespace vx {

GameObject::~GameObject() = default;

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    GetWorld().RefreshActive(*this);
}

void GameObject::Attach(std::unique_ptr<Component> c, const ComponentType& type) {
    GetWorld().AttachComponent(*this, std::move(c), type);
}

Component& GameObject::AddComponent(std::unique_ptr<Component> c, const ComponentEntry& entry) {
    Component& ref = *c;
    Attach(std::move(c), TypeOf(entry.type, entry.makeType));
    return ref;
}

const ComponentType& GameObject::TypeOf(std::type_index type, ComponentType (*make)()) const {
    return GetWorld().TypeOf(type, make);
}

Component* GameObject::GetComponent(std::string_view typeName) const {
    for (auto& c : components_)
        if (c->Type().name == typeName && !c->destroying_) return c.get();
    return nullptr;
}

void GameObject::OnParentChanged() {
    World& w = GetWorld();
    Transform* p = transform_.parent_;
    if (p && p->gameObject().scene_ != scene_) w.MoveToScene(*this, *p->gameObject().scene_);
    w.RefreshActive(*this);
}

bool GameObject::Deliver(std::string_view method, const MessageArg& arg) {
    bool received = false;
    // Handlers may add or remove components; walk a snapshot of handles.
    std::vector<Ref<Component>> targets;
    for (auto& c : components_) targets.emplace_back(c.get());
    for (auto& r : targets) {
        Component* c = r.Get();
        if (!c || c->destroying_) continue;
        const MessageTable::Handler* h = c->Type().messages.Find(method);
        if (!h) continue;
        received = true;
        try {
            if (!(*h)(*c, arg))
                GetWorld().log().Errorf("Message {} on '{}' has the wrong argument type", method,
                                        name_);
        } catch (const std::exception& e) {
            GetWorld().log().Errorf("Message {} on '{}' failed: {}", method, name_, e.what());
        }
    }
    return received;
}

void GameObject::SendMessage(std::string_view method, const MessageArg& arg,
                             SendMessageOptions options) {
    bool received = activeInHierarchy_ && Deliver(method, arg);
    if (!received && options == SendMessageOptions::RequireReceiver)
        GetWorld().log().Errorf("SendMessage {} has no receiver on '{}'", method, name_);
}

void GameObject::SendMessageUpwards(std::string_view method, const MessageArg& arg,
                                    SendMessageOptions options) {
    bool received = false;
    Ref<GameObject> self(this);
    for (Ref<GameObject> cur = self; cur;) {
        GameObject& go = *cur;
        if (go.activeInHierarchy_) received |= go.Deliver(method, arg);
        Transform* p = go.transform_.parent_;
        cur = p ? Ref<GameObject>(&p->gameObject()) : Ref<GameObject>();
    }
    if (!received && options == SendMessageOptions::RequireReceiver)
        GetWorld().log().Errorf("SendMessageUpwards {} has no receiver on '{}'", method, name_);
}

void GameObject::BroadcastMessage(std::string_view method, const MessageArg& arg,
                                  SendMessageOptions options) {
    std::vector<Ref<GameObject>> tree;
    std::vector<GameObject*> order{this};
    for (size_t i = 0; i < order.size(); ++i) {
        tree.emplace_back(order[i]);
        for (Transform* t : order[i]->transform_.children_) order.push_back(&t->gameObject());
    }
    bool received = false;
    for (auto& r : tree)
        if (GameObject* go = r.Get(); go && go->activeInHierarchy_)
            received |= go->Deliver(method, arg);
    if (!received && options == SendMessageOptions::RequireReceiver)
        GetWorld().log().Errorf("BroadcastMessage {} has no receiver on '{}'", method, name_);
}

}  // namespace vx
