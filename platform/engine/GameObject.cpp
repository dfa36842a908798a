// GameObject: activation, component attachment and named messages.
#include "GameObject.h"

#include <algorithm>

#include "World.h"

namespace vx {

// Carries out activation, attachment, component search and messages for one object, leaning on its
// World for state that spans objects. Tag, active and parent changes are passed on to the World. A
// search below the object can be answered from the World's lists per type. The three message
// senders choose the objects and let Deliver call the handlers on each, holding Ref handles
// because a handler may change the tree or the components.
GameObject::~GameObject() = default;

void GameObject::SetTag(std::string t) {
    // The World is told first, while tag_ still holds the old tag; `t` can only be moved from
    // after that call.
    if (world_) world_->Retag(*this, t);
    tag_ = std::move(t);
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    // Stored before the call, so the World already sees the new value when it refreshes.
    activeSelf_ = on;
    GetWorld().RefreshActive(*this);
}

void GameObject::Attach(std::unique_ptr<Component> c, const ComponentType& type) {
    GetWorld().AttachComponent(*this, std::move(c), type);
}

Component& GameObject::AddComponent(std::unique_ptr<Component> c, const ComponentEntry& entry) {
    // Taken before the move, which leaves `c` empty.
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

namespace {
// The sibling indices from `top` down to `t`, which lies in its tree.
std::vector<int> PathFrom(const Transform& top, const Transform& t) {
    std::vector<int> path;
    // `t` must be `top` or lie below it, since the climb does not stop at a missing parent. The
    // third child of top's first child gives {0, 2}; `top` itself gives an empty path.
    for (const Transform* at = &t; at != &top; at = at->parent())
        path.push_back(at->GetSiblingIndex());
    std::reverse(path.begin(), path.end());
    return path;
}
}  // namespace

// Looks through the World's live components of the matching kinds and keeps the one a depth-first
// walk would meet first. With `answered` false the null result means nothing and the caller must
// walk the tree; with it true, null means there is no match.
Component* GameObject::FirstInTree(const void* key, bool (*is)(Component*), bool includeInactive,
                                   bool& answered) const {
    // Past this many a walk up from each candidate costs more than the walk down the tree.
    constexpr size_t kMostCandidates = 64;
    World& w = GetWorld();
    const std::vector<uint32_t>& kinds = w.KindsOf(key, is);
    size_t candidates = 0;
    for (uint32_t k : kinds) candidates += w.kinds_[k].live.size();
    answered = candidates <= kMostCandidates;
    if (!answered) return nullptr;
    Component* best = nullptr;
    std::vector<int> bestPath;
    for (uint32_t k : kinds)
        for (Component* c : w.kinds_[k].live) {
            // The IsChildOf test also keeps PathFrom's precondition: only objects in this tree
            // reach it.
            const GameObject& o = c->gameObject();
            if (c->destroying_ || (!includeInactive && !o.activeInHierarchy_) || !is(c) ||
                !o.transform_.IsChildOf(transform_))
                continue;
            // Depth first: an object before its children, siblings in order, then the
            // object's own components in the order they were added.
            std::vector<int> path = PathFrom(transform_, o.transform_);
            // Vectors compare element by element and a prefix comes first, so {0} is before {0,
            // 2}, which is before {1}. Equal paths mean the same object, and then attachOrder_
            // decides.
            if (best &&
                (path > bestPath || (path == bestPath && c->attachOrder_ > best->attachOrder_)))
                continue;
            best = c;
            bestPath = std::move(path);
        }
    return best;
}

void GameObject::OnParentChanged() {
    World& w = GetWorld();
    Transform* p = transform_.parent_;
    // An object joins its new parent's scene; one that loses its parent stays in the scene it has.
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
        // An earlier handler may have removed this component or begun to destroy it.
        if (!c || c->destroying_) continue;
        const MessageTable::Handler* h = c->Type().messages.Find(method);
        if (!h) continue;
        // Set before the call: a handler that fails still counts as a receiver, so the sender does
        // not also report that there was none.
        received = true;
        // A std::exception from one handler is logged, and the remaining components still get the
        // message.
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
    // An inactive object is not delivered to and so counts as having no receiver.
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
        // An inactive object is skipped, but the climb goes on to its ancestors.
        if (go.activeInHierarchy_) received |= go.Deliver(method, arg);
        // The parent is read after delivery, so a handler that moves the object changes the rest
        // of the route.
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
    // The list grows while it is walked, level by level: the object, its children, then their
    // children. It is indexed because push_back may move the storage. Gathering the tree before
    // the first delivery means that objects added by handlers are not visited.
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
