// World: object lifecycle, deferred destruction and the fixed frame order.
#include "World.h"

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "ComponentRegistry.h"
#include "ContentLoader.h"
#include "LayerTable.h"
#include "PreferenceStore.h"
#include "Resources.h"
#include "SceneManager.h"
#include "platform/input/Input.h"

namespace vx {

namespace {
std::string DefaultContentDir() {
    // The environment wins over the path built in, and an empty variable counts as unset.
    if (const char* env = std::getenv("VX_CONTENT_DIR"); env && *env) return env;
#ifdef VX_CONTENT_DIR
    return VX_CONTENT_DIR;
#else
    return "content";
#endif
}
}  // namespace

World::World(WorldOptions options)
    : name_(options.name),
      contentDir_(options.contentDir.empty() ? DefaultContentDir() : options.contentDir),
      log_(options.name, options.logToConsole),
      random_(options.seed),
      input_(std::make_unique<Input>()),
      prefs_(options.prefs ? std::move(options.prefs) : std::make_unique<MemoryPreferenceStore>()),
      layers_(std::make_unique<LayerTable>()),
      registry_(std::make_unique<ComponentRegistry>()),
      scheduler_(time_, log_),
      persistentScene_(std::make_unique<Scene>("DontDestroyOnLoad")),
      activeScene_(std::make_unique<Scene>("Untitled")) {
    prefs_->AttachLog(&log_);
    // These two take the World itself, so they are made in the body, once all its members have
    // been constructed.
    resources_ = std::make_unique<Resources>(*this);
    sceneManager_ = std::make_unique<SceneManager>(*this);
    RegisterEngineComponents(*registry_);
}

World::~World() {
    // Tear everything down with callbacks, so components release what they hold in order.
    {
        BurialBatch batch(*this);
        for (Scene* s : {activeScene_.get(), persistentScene_.get()}) {
            // A copy of the roots, because freeing them changes the scene's own list.
            std::vector<GameObject*> roots = s->GetRootGameObjects();
            for (GameObject* r : roots) FreeNow(*r);
        }
    }
    // Sweeps whatever is left, however little, while the subsystems still exist.
    Bury(true);
    subsystemsByType_.clear();
    subsystems_.clear();
}

const ComponentType& World::TypeOf(std::type_index type, ComponentType (*make)()) {
    // Each type is described once. Holding it by pointer keeps its address fixed as the table
    // grows, which matters because components and `kindSlots_` refer to it by address.
    auto& slot = types_[type];
    if (!slot) slot = std::make_unique<ComponentType>(make());
    return *slot;
}

// ---------------------------------------------------------------- objects

Scene& World::SceneFor(Transform* parent) {
    // A child always joins its parent's scene; only roots go to the scene under construction,
    // while one is set, or else to the active one.
    if (parent) return *parent->gameObject().scene();
    return buildTarget_ ? *buildTarget_ : *activeScene_;
}

GameObject& World::NewObject(BuildKey, std::string name, Transform* parent, bool built) {
    return MakeObject(std::move(name), parent, built);
}

GameObject& World::MakeObject(std::string name, Transform* parent, bool built) {
    Scene& scene = SceneFor(parent);
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject& go = *owned;
    go.world_ = this;
    go.id_ = objects_.Add(&go);
    go.scene_ = &scene;
    // While this is false, components attached to the object stay asleep; FinishBuild wakes them
    // together.
    go.built_ = built;
    go.sceneOrder_ = ++sceneOrders_;
    // The scene takes ownership here. The object itself does not move, so `go` stays valid.
    scene.objects_.push_back(std::move(owned));
    if (parent) {
        // Linked by hand instead of through SetParent: a new object has no world pose to keep, and
        // its transform starts out marked as changed.
        go.transform_.parent_ = parent;
        parent->children_.push_back(&go.transform_);
        go.activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
    }
    return go;
}

GameObject& World::CreateGameObject(std::string name, Transform* parent) {
    // Counts as built from the start, so a component added later to an active object wakes as soon
    // as it is attached.
    return MakeObject(std::move(name), parent, true);
}

GameObject& World::Instantiate(GameObject& original, std::optional<Vector3> position,
                               std::optional<Quaternion> rotation, Transform* parent) {
    ContentLoader loader(*this);
    ContentContext source{*this, "copy of '" + original.name() + "'"};
    // The copy goes through the content form: the original is written to JSON and built again, so
    // what the serializer leaves out is not copied.
    Json node = loader.Serialize(original, source);
    node["name"] = original.name() + "(Clone)";
    ContentContext ctx{*this, source.file};
    // What the serializer gathered as externals is handed to the build, so both halves of the copy
    // work from the same set.
    ctx.externals = source.externals;
    GameObject& go = loader.BuildResolved(node, parent, ctx);
    // Without a parent, a missing position or rotation is taken from the original's world pose.
    // Under a parent, only the given values are applied and the rest stays as built from the
    // copied node.
    if (!parent) {
        go.transform().SetPosition(position.value_or(original.transform().position()));
        go.transform().SetRotation(rotation.value_or(original.transform().rotation()));
    } else {
        if (position) go.transform().SetPosition(*position);
        if (rotation) go.transform().SetRotation(*rotation);
    }
    // Comes last, so every Awake in the copy already sees its final name, parent and pose.
    FinishBuild(go);
    return go;
}

void World::FinishBuild(GameObject& root) {
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    // The whole tree is marked before the first Awake, so a component that an Awake adds anywhere
    // in it wakes at once.
    for (GameObject* go : tree) go->built_ = true;
    for (GameObject* go : tree) {
        if (!go->activeInHierarchy_) continue;
        // Counted by index with the size read again each round, because an Awake may add
        // components and move the list. One woken that way is met again here, but its flags stop a
        // second Awake or OnEnable.
        for (size_t i = 0; i < go->components_.size(); ++i) AwakeAndEnable(*go->components_[i]);
    }
}

void World::AttachComponent(GameObject& go, std::unique_ptr<Component> c,
                            const ComponentType& type) {
    Component& comp = *c;
    comp.world_ = this;
    comp.gameObject_ = &go;
    comp.type_ = &type;
    comp.id_ = objects_.Add(&comp);
    comp.attachOrder_ = ++attachOrders_;
    go.components_.push_back(std::move(c));
    AddToKind(comp);
    // A component is listed only under the callbacks its type overrides, so a pass over Update
    // never visits those without one.
    for (size_t i = 0; i < kCallbackCount; ++i)
        if (type.Overrides(static_cast<Callback>(i))) listeners_[i].push_back(&comp);
    // Otherwise it waits for FinishBuild, RefreshActive or SetComponentEnabled to wake it.
    if (go.built_ && go.activeInHierarchy_) AwakeAndEnable(comp);
}

void World::AddToKind(Component& c) {
    // A type seen for the first time gets the next free index in `kinds_`; a known one keeps its
    // own, and the new value is ignored.
    auto [it, fresh] = kindSlots_.try_emplace(c.type_, static_cast<uint32_t>(kinds_.size()));
    if (fresh) kinds_.emplace_back();
    auto& live = kinds_[it->second].live;
    c.kindSlot_ = it->second;
    // Remembering the place in the list lets RemoveFromKind work without a search.
    c.kindIndex_ = static_cast<uint32_t>(live.size());
    live.push_back(&c);
}

// Answers which kinds pass a test and keeps the answer per key, so each kind is tested once per
// key and not on every lookup.
const std::vector<uint32_t>& World::KindsOf(const void* key, bool (*is)(Component*)) {
    KindQuery& q = kindQueries_[key];
    // Catches up with the kinds registered since this key was last asked for.
    for (; q.seen < kinds_.size(); ++q.seen) q.unjudged.push_back(static_cast<uint32_t>(q.seen));
    // A kind can be judged only through a living instance, so an empty one stays in `unjudged` and
    // is tried again at the next call. All in one list share a type, so the first answers for the
    // rest.
    std::erase_if(q.unjudged, [&](uint32_t k) {
        const auto& live = kinds_[k].live;
        if (live.empty()) return false;
        if (is(live.front())) q.matching.push_back(k);
        return true;
    });
    return q.matching;
}

void World::RemoveFromKind(Component& c) {
    if (c.kindSlot_ == Component::kUnlisted) return;
    auto& live = kinds_[c.kindSlot_].live;
    // The last entry fills the gap, which costs the same for any length but does not keep the
    // order: removing b from [a, b, c, d] leaves [a, d, c].
    Component* last = live.back();
    live[c.kindIndex_] = last;
    last->kindIndex_ = c.kindIndex_;
    live.pop_back();
    // Makes a second removal of the same component do nothing.
    c.kindSlot_ = Component::kUnlisted;
}

void World::Invoke(Component& c, void (Component::*callback)(), const char* what) {
    // An exception from one component is logged with its type and object, and the caller's walk
    // goes on to the next.
    try {
        (c.*callback)();
    } catch (const std::exception& e) {
        log_.Errorf("{} of {} on '{}' failed: {}", what, c.Type().name, c.gameObject().name(),
                    e.what());
    }
}

void World::AwakeAndEnable(Component& c) {
    // Every way to becoming startable passes through here, so RunStarts looks at these only.
    if (!c.started_) startCandidates_.push_back(&c);
    if (!c.awoken_) {
        // Set before the call, so an Awake that comes back here, by toggling its own component for
        // instance, is not run twice.
        c.awoken_ = true;
        Invoke(c, &Component::Awake, "Awake");
    }
    // Tested after Awake, which may itself have disabled the component, deactivated the object or
    // destroyed it. A disabled component still gets Awake, but no OnEnable.
    if (c.enabled_ && !c.enabledCalled_ && c.gameObject_->activeInHierarchy_ && !c.destroying_) {
        c.enabledCalled_ = true;
        Invoke(c, &Component::OnEnable, "OnEnable");
    }
}

void World::Disable(Component& c) {
    // Sequences stop first, even for a component whose OnEnable never ran; OnDisable follows only
    // where OnEnable was called.
    scheduler_.StopAll(c);
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    Invoke(c, &Component::OnDisable, "OnDisable");
}

void World::SetComponentEnabled(Component& c, bool on) {
    if (c.enabled_ == on) return;
    c.enabled_ = on;
    // On an unbuilt or inactive object only the flag is kept; AwakeAndEnable reads it when the
    // object wakes.
    if (!c.gameObject_->built_ || !c.gameObject_->activeInHierarchy_) return;
    if (on)
        AwakeAndEnable(c);
    else
        Disable(c);
}

void World::RefreshActive(GameObject& go) {
    Transform* parent = go.transform_.parent_;
    // Relies on the parent being up to date, which is why the recursion runs from the top down. An
    // object with its own flag on stays inactive under an inactive parent.
    bool now = go.activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    if (now != go.activeInHierarchy_) {
        // Changed before the callbacks, so they see the new state and AwakeAndEnable can pass its
        // own test of it.
        go.activeInHierarchy_ = now;
        if (go.built_) {
            for (size_t i = 0; i < go.components_.size(); ++i) {
                Component& c = *go.components_[i];
                if (now)
                    AwakeAndEnable(c);
                else
                    Disable(c);
            }
        }
    }
    // Copied because the callbacks run further down may re-parent or add children.
    std::vector<Transform*> children = go.transform_.children_;
    for (Transform* t : children) RefreshActive(t->gameObject());
}

void World::DontDestroyOnLoad(GameObject& object) {
    // The whole tree moves with its root, since children share their parent's scene.
    GameObject& root = object.transform_.root().gameObject();
    if (root.scene_ != persistentScene_.get()) MoveToScene(root, *persistentScene_);
}

void World::MoveToScene(GameObject& top, Scene& scene) {
    std::vector<GameObject*> tree;
    CollectTree(top, tree);
    for (GameObject* go : tree) {
        Scene& from = *go->scene_;
        if (&from == &scene) continue;
        for (auto& slot : from.objects_)
            if (slot.get() == go) {
                // Only ownership moves, so pointers to the object stay valid; the null slot left
                // behind is erased after the loop.
                scene.objects_.push_back(std::move(slot));
                // A fresh number matches its new place at the end of the scene.
                go->sceneOrder_ = ++sceneOrders_;
                break;
            }
        go->scene_ = &scene;
    }
    std::erase_if(activeScene_->objects_, [](auto& p) { return !p; });
    std::erase_if(persistentScene_->objects_, [](auto& p) { return !p; });
}

// ---------------------------------------------------------------- destruction

void World::Destroy(GameObject& object, float delay) {
    if (delay > 0) {
        // The delay runs on scaled time, so it stands still while `timeScale` is 0. The Ref lets
        // the object go earlier by another way without leaving a stale pointer here.
        delayedDestroys_.push_back({time_.time + delay, Ref<GameObject>(&object), {}});
        return;
    }
    // Also true for an object inside a tree already marked, which will be freed with that tree.
    if (object.destroying_) return;
    MarkDestroying(object);
    // The object lives on until FlushDestroys, so code later in the same frame can still reach it.
    pendingDestroyObjects_.push_back(&object);
}

void World::Destroy(Component& component, float delay) {
    if (delay > 0) {
        delayedDestroys_.push_back({time_.time + delay, {}, Ref<Component>(&component)});
        return;
    }
    if (component.destroying_) return;
    component.destroying_ = true;
    pendingDestroyComponents_.push_back(&component);
}

void World::MarkDestroying(GameObject& go) {
    // The mark covers the whole tree at once, so nothing in it gets an OnEnable any more, even
    // though the memory goes later.
    go.destroying_ = true;
    for (auto& c : go.components_) c->destroying_ = true;
    for (Transform* t : go.transform_.children_) MarkDestroying(t->gameObject());
}

void World::CollectTree(GameObject& go, std::vector<GameObject*>& out) {
    // Parents come before their children. FreeTree depends on it: the first entry is the top, and
    // the reverse order frees children first.
    out.push_back(&go);
    for (Transform* t : go.transform_.children_) CollectTree(t->gameObject(), out);
}

void World::ProcessDelayedDestroys() {
    std::vector<DelayedDestroy> due;
    std::erase_if(delayedDestroys_, [&](DelayedDestroy& d) {
        // Asked at 10 s with a delay of 0.5 s, an entry stays at 10.48 s and is taken in the first
        // frame that reaches 10.5 s.
        if (d.at > time_.time) return false;
        due.push_back(d);
        return true;
    });
    // An entry holds either an object or a component, and a reference whose target is already gone
    // is passed over.
    for (auto& d : due) {
        if (d.object) Destroy(*d.object);
        if (d.component) Destroy(*d.component);
    }
}

void World::DestroyImmediate(GameObject& object) {
    // A tree that never woke was added behind every walk and never seen by one: it may go.
    if (locked_ && object.built_) {
        // Within a Step this turns into an ordinary deferred destroy, since a walk may still hold
        // the object.
        Destroy(object);
        return;
    }
    FreeNow(object);
}

void World::FreeNow(GameObject& object) {
    MarkDestroying(object);
    std::vector<GameObject*> tree;
    CollectTree(object, tree);
    FreeTree(tree);
}

void World::FreeTree(std::vector<GameObject*>& tree) {
    // Every callback first, so OnDestroy may still look at its neighbours; then the memory.
    for (GameObject* go : tree)
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component& c = *go->components_[i];
            Disable(c);
            // A component that never woke has nothing to undo and gets no OnDestroy.
            if (c.awoken_) Invoke(c, &Component::OnDestroy, "OnDestroy");
        }
    for (GameObject* go : tree) {
        // Set only after the callbacks; from here on passes and ListenersOf skip these components,
        // although the lists still hold them.
        go->freeing_ = true;
        // Gathers the callbacks of everything freed, so Bury sweeps only the lists that can
        // contain them.
        for (auto& c : go->components_) buriedCallbacks_ |= c->type_->callbacks;
    }
    for (GameObject* go : tree)
        for (auto& c : go->components_) {
            // From here on the ids lead nowhere, while the memory stays until Bury.
            objects_.Remove(c->id_);
            RemoveFromKind(*c);
        }
    GameObject& top = *tree.front();
    // Only the top has a link to the outside; the links within the tree are dropped below.
    top.transform_.DetachFromParent();
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* go = *it;
        go->transform_.children_.clear();
        // Takes the object out of the tag index, which holds plain pointers.
        Retag(*go, kUntagged);
        objects_.Remove(go->id_);
        for (auto& slot : go->scene_->objects_)
            if (slot.get() == go) {
                // Ownership passes to the graveyard and leaves a null slot in the scene, erased
                // later by FlushDestroys or MoveToScene.
                graveyard_.push_back(std::move(slot));
                break;
            }
    }
    if (burials_ == 0) Bury(false);
}

void World::Bury(bool now) {
    // One sweep of the callback lists for many freed trees, not one per tree. Until then the
    // freed objects are out of every table, so no handle reaches them; only these lists still
    // point at them, and their walks pass over the ones being freed.
    constexpr size_t kSweepAt = 256;
    // 255 waiting objects stay where they are; the 256th sets off the sweep, unless `now` forces
    // it sooner.
    if (!now && graveyard_.size() < kSweepAt) return;
    auto dying = [](Component* c) {
        return c->gameObject_->destroying_ && c->gameObject_->freeing_;
    };
    // The lists must be swept before the deletion below, because `dying` reads each component and
    // its object.
    for (size_t i = 0; i < kCallbackCount; ++i)
        if (buriedCallbacks_ & CallbackBit(static_cast<Callback>(i)))
            std::erase_if(listeners_[i], dying);
    if (!graveyard_.empty()) std::erase_if(startCandidates_, dying);
    buriedCallbacks_ = 0;
    // Emptied first, so anything freed by a destructor below lands in a fresh list and not in the
    // one being walked.
    auto dead = std::move(graveyard_);
    graveyard_.clear();
    for (auto& go : dead) go.reset();  // in the order they were freed: children first
}

void World::FlushDestroys() {
    // OnDestroy may destroy more; a few rounds settle any sane cascade.
    for (int round = 0; round < 16; ++round) {
        BurialBatch batch(*this);
        // Taken out whole, so what the callbacks destroy is queued for the next round. Anything
        // left after the sixteenth waits for the next call.
        auto comps = std::move(pendingDestroyComponents_);
        auto objs = std::move(pendingDestroyObjects_);
        pendingDestroyComponents_.clear();
        pendingDestroyObjects_.clear();
        if (comps.empty() && objs.empty()) break;
        for (auto& ref : comps) {
            // Null if the component was freed since it was queued.
            Component* c = ref.Get();
            if (!c || c->gameObject_->destroying_) continue;  // goes with its object
            Disable(*c);
            if (c->awoken_) Invoke(*c, &Component::OnDestroy, "OnDestroy");
            Forget(*c);
        }
        for (auto& ref : objs) {
            GameObject* go = ref.Get();
            if (!go) continue;
            // A child whose parent is also going is freed with the parent.
            Transform* p = go->transform_.parent_;
            if (p && p->gameObject().destroying_ && !p->gameObject().freeing_) {
                // A parent that is marked but not queued belongs to a higher tree. Then the child
                // is freed here by itself, and detaching it keeps that tree from meeting it again.
                bool parentQueued = std::any_of(
                    objs.begin(), objs.end(), [&](auto& r) { return r.Get() == &p->gameObject(); });
                if (parentQueued) continue;
            }
            std::vector<GameObject*> tree;
            CollectTree(*go, tree);
            FreeTree(tree);
        }
    }
    for (Scene* s : {activeScene_.get(), persistentScene_.get()})
        std::erase_if(s->objects_, [](auto& p) { return !p; });
}

void World::Forget(Component& c) {
    // A single component is deleted at once, without the graveyard, so every plain pointer to it
    // has to go before the last line. That makes `c` invalid once this returns.
    for (size_t i = 0; i < kCallbackCount; ++i)
        if (c.type_->Overrides(static_cast<Callback>(i))) std::erase(listeners_[i], &c);
    std::erase(startCandidates_, &c);
    objects_.Remove(c.id_);
    RemoveFromKind(c);
    auto& owned = c.gameObject_->components_;
    std::erase_if(owned, [&c](auto& p) { return p.get() == &c; });  // deletes it
}

// ---------------------------------------------------------------- lookups

GameObject* World::Find(std::string_view path) {
    bool fromRoot = !path.empty() && path.front() == '/';
    if (fromRoot) path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest =
        slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    GameObject* found = nullptr;
    ForEachObject([&](GameObject& o) {
        // The walk cannot be stopped, so once something is found the remaining objects are ignored
        // and the first match wins.
        if (found || !o.activeInHierarchy() || o.name() != first) return;
        // "Gate" matches at any depth, "/Gate" only a root, and "Base/Gate" starts from a root
        // called Base.
        if (slash != std::string_view::npos && o.transform().parent()) return;
        if (fromRoot && o.transform().parent()) return;
        if (rest.empty()) {
            found = &o;
            return;
        }
        Transform* t = o.transform().Find(rest);
        if (t && t->gameObject().activeInHierarchy()) found = &t->gameObject();
    });
    return found;
}

const std::vector<GameObject*>* World::Tagged(std::string_view tag) const {
    auto it = tagged_.find(tag);
    // Null when nothing carries the tag. Untagged objects are not indexed, so callers must scan
    // for those.
    return it == tagged_.end() ? nullptr : &it->second;
}

void World::Retag(GameObject& go, std::string_view to) {
    // Updates only the index and takes the old tag from `go.tag_`, so it must run before that
    // field is changed.
    if (go.tag_ == to) return;
    if (go.tag_ != kUntagged) {
        auto it = tagged_.find(go.tag_);
        std::erase(it->second, &go);
        // Dropping empty lists keeps the index from growing with every tag ever used.
        if (it->second.empty()) tagged_.erase(it);
    }
    if (to != kUntagged) tagged_[std::string(to)].push_back(&go);
}

GameObject* World::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    if (tag == kUntagged) {
        ForEachObject([&](GameObject& o) {
            if (!found && o.activeInHierarchy() && o.CompareTag(tag)) found = &o;
        });
        return found;
    }
    // The index keeps the order of tagging, so the earliest object in scene order has to be picked
    // by comparison.
    if (const auto* tagged = Tagged(tag))
        for (GameObject* o : *tagged)
            if (o->activeInHierarchy() && InLoadedScene(*o) &&
                (!found || SceneOrderBefore(*o, *found)))
                found = o;
    return found;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    if (tag == kUntagged) {
        ForEachObject([&](GameObject& o) {
            if (o.activeInHierarchy() && o.CompareTag(tag)) out.push_back(&o);
        });
        return out;
    }
    if (const auto* tagged = Tagged(tag))
        for (GameObject* o : *tagged)
            if (o->activeInHierarchy() && InLoadedScene(*o)) out.push_back(o);
    std::sort(out.begin(), out.end(),
              [this](GameObject* a, GameObject* b) { return SceneOrderBefore(*a, *b); });
    return out;
}

void World::ForEachComponent(const std::function<void(Component&)>& f) {
    // Gathered as references first, because `f` may create or destroy objects; those gone by their
    // turn are skipped.
    std::vector<Ref<Component>> all;
    ForEachObject([&](GameObject& o) {
        for (auto& c : o.components()) all.emplace_back(c.get());
    });
    for (auto& r : all)
        if (Component* c = r.Get(); c && !c->destroying_) f(*c);
}

std::vector<Ref<Component>> World::ListenersOf(Callback callback) const {
    // A copy, so callers may walk it while callbacks change the lists.
    std::vector<Ref<Component>> out;
    for (Component* c : listeners_[static_cast<size_t>(callback)])
        if (!c->gameObject_->freeing_) out.emplace_back(c);
    return out;
}

// ---------------------------------------------------------------- scenes

void World::InstallScene(BuildKey, std::unique_ptr<Scene> scene) {
    // Told before anything is freed, so subsystems can still look at the old scene's objects.
    for (auto& s : subsystems_) s->OnSceneUnloading(*activeScene_);
    {
        BurialBatch batch(*this);
        std::vector<GameObject*> roots = activeScene_->GetRootGameObjects();
        // Only the active scene is emptied; objects in the persistent scene live through the
        // change.
        for (GameObject* r : roots) FreeNow(*r);
    }
    activeScene_ = std::move(scene);
}

void World::NotifySceneLoaded(BuildKey) {
    for (auto& s : subsystems_) s->OnSceneLoaded(*activeScene_);
}

// ---------------------------------------------------------------- the frame

void World::RunStarts() {
    // Starts, in the order they were added, the components that became startable since the
    // last pass. One that a Start enables starts in this pass if it comes later in that order
    // and was added before the pass; else it waits for the next, as do those added meanwhile.
    if (startCandidates_.empty()) return;
    BurialBatch burials(*this);  // nothing in `due` is deleted under the pass
    const uint64_t addedBefore = attachOrders_;
    // Standard heaps keep the largest on top, so the reversed comparison brings up the component
    // added first.
    auto later = [](Component* a, Component* b) { return a->attachOrder_ > b->attachOrder_; };
    std::vector<Component*> due = std::move(startCandidates_);
    startCandidates_.clear();
    std::make_heap(due.begin(), due.end(), later);
    while (!due.empty()) {
        std::pop_heap(due.begin(), due.end(), later);
        Component* c = due.back();
        due.pop_back();
        const uint64_t at = c->attachOrder_;
        if (c->started_ || c->gameObject_->freeing_ || !c->enabled_ ||
            !c->gameObject_->activeInHierarchy_ || !c->gameObject_->built_)
            continue;  // comes back through AwakeAndEnable when it can start
        // Set before the call, so Start runs once even if it throws or the component is queued
        // twice.
        c->started_ = true;
        Invoke(*c, &Component::Start, "Start");
        std::erase_if(startCandidates_, [&](Component* n) {
            // If the pass began at order 10 and component 4 is starting, a newly enabled 7 joins
            // this pass, while 3 and 12 wait for the next.
            if (n->attachOrder_ <= at || n->attachOrder_ > addedBefore) return false;
            due.push_back(n);
            std::push_heap(due.begin(), due.end(), later);
            return true;
        });
    }
}

void World::RunPass(std::vector<Component*>& list, void (Component::*callback)(),
                    const char* what) {
    // The size is read each round because callbacks may add to the list. Such a newcomer has not
    // started yet and is passed over until RunStarts has reached it.
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (!c->started_ || !c->enabled_ || !c->gameObject_->activeInHierarchy_ ||
            c->gameObject_->freeing_)
            continue;
        Invoke(*c, callback, what);
    }
}

void World::PhysicsPhase() {
    const float step = time_.fixedDeltaTime;
    // A step of zero would never use up the accumulator, and the loop below would not end.
    if (step <= 0) return;
    // With a step of 0.02 and 0.05 s saved up, two steps run and 0.01 s is carried over. The small
    // tolerance keeps a rounding error from putting off a step that is due.
    while (physicsAccumulator_ + 1e-7 >= step) {
        physicsAccumulator_ -= step;
        // Before each step, so what the previous one created is started before its first
        // FixedUpdate.
        RunStarts();
        // While this is set, `deltaTime()` returns the physics step, so the same code integrates
        // correctly in FixedUpdate and Update.
        time_.inPhysicsStep = true;
        RunPass(List(Callback::FixedUpdate), &Component::FixedUpdate, "FixedUpdate");
        for (auto& s : subsystems_) s->OnPhysicsStep(step);
        // A separate loop, so every subsystem has finished its step before any contact is
        // reported.
        for (auto& s : subsystems_) s->OnPhysicsContacts();
        time_.inPhysicsStep = false;
        time_.fixedTime += step;
        ++time_.physicsStepCount;
        scheduler_.ResumePhysicsStep();
    }
}

void World::Step(float frameTime) {
    // Trees freed during the frame are deleted at its end, never under a walk of it.
    BurialBatch burials(*this);
    // Immediate loads and destructions asked for from here on wait for phase 9.
    struct Lock {
        bool& flag;
        explicit Lock(bool& f) : flag(f) { flag = true; }
        // Clears the flag however the frame is left, even by an exception.
        ~Lock() { flag = false; }
    } lock(locked_);
    // With the default maximum a stall of 2 s counts as a third of a second, which also bounds the
    // physics steps needed to catch up; a negative time counts as 0.
    float real = std::clamp(frameTime, 0.0f, time_.maximumDeltaTime);
    // A negative scale acts like a pause, so scaled time never runs backwards.
    float scaled = real * std::max(0.0f, time_.timeScale);
    time_.unscaledDeltaTime = real;
    time_.frameDeltaTime = scaled;
    time_.unscaledTime += real;
    time_.time += scaled;
    ++time_.frameCount;
    physicsAccumulator_ += scaled;

    // Sampled before physics, so FixedUpdate and Update work from the same frame's input.
    input_->BeginFrame();  // 1
    for (auto& s : subsystems_) s->OnInputSampled();
    if (isMessageQueueRunning)  // 2
        for (auto& s : subsystems_) s->OnDispatchNetwork();
    PhysicsPhase();  // 3
    // Needed again here: a short frame may have no physics step, and the last step may have added
    // components.
    RunStarts();     // 4
    RunPass(List(Callback::Update), &Component::Update, "Update");
    for (auto& s : subsystems_) s->OnUpdate(scaled);
    // Sequences run after every Update and before LateUpdate, which can therefore follow whatever
    // they moved.
    scheduler_.ResumeTimed();                                                   // 5
    RunPass(List(Callback::LateUpdate), &Component::LateUpdate, "LateUpdate");  // 6
    for (auto& s : subsystems_) s->OnLateUpdate(scaled);
    // Comes after LateUpdate, so what is written out reflects the frame's final state.
    for (auto& s : subsystems_) s->OnSerializeNetwork();  // 7
    for (auto& s : subsystems_) s->OnGuiBegin();          // 8
    RunPass(List(Callback::OnGUI), &Component::OnGUI, "OnGUI");
    for (auto& s : subsystems_) s->OnGuiEnd();
    scheduler_.ResumeEndOfFrame();
    // Comes before the flush, so a delayed destroy that falls due is carried out in this same
    // frame.
    ProcessDelayedDestroys();  // 9
    FlushDestroys();
    // Scenes change only here, after all passes and destructions, when no walk over the old
    // objects is under way.
    sceneManager_->ApplyPendingLoads();
    prefs_->EndFrame();
    for (auto& s : subsystems_) s->OnFrameEnd();
}

}  // namespace vx
