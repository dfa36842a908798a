// World: one client: its scenes, time, random numbers, input, screen, preference store, log,
// published instances, per-World statics and engine subsystems, stepped frame by frame.
#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Component.h"
#include "ComponentRegistry.h"
#include "ComponentType.h"
#include "GameObject.h"
#include "LayerTable.h"
#include "Log.h"
#include "ObjectTable.h"
#include "PreferenceStore.h"
#include "Random.h"
#include "Ref.h"
#include "Resources.h"
#include "Scene.h"
#include "SceneManager.h"
#include "SequenceScheduler.h"
#include "Settings.h"
#include "Time.h"
#include "WorldSubsystem.h"
#include "platform/input/Input.h"

namespace vx {

namespace detail {
// One address per type: the key of its per-World statics, hashed as a pointer.
template <class S>
inline constexpr char kStaticsKey = 0;
}  // namespace detail

// Only the content loader and the scene manager make one, so the World's builder calls (objects
// not yet awake, scene switches) stay out of game code, which builds through those two.
class BuildKey {
    friend class ContentLoader;
    friend class SceneManager;
    BuildKey() = default;
};

struct WorldOptions {
    std::string name = "world";
    uint64_t seed = 1;
    std::string contentDir;                  // empty: VX_CONTENT_DIR from the environment or build
    std::unique_ptr<PreferenceStore> prefs;  // null: an in-memory store
    bool logToConsole = true;
};

class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Runs one frame of `frameTime` real seconds, in the engine's fixed order.
    void Step(float frameTime);
    // True while Step runs: immediate destruction and immediate scene loads wait for the
    // frame's end, so no walk of the frame sees its lists change under it.
    bool frameLocked() const { return locked_; }

    Log& log() { return log_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    Input& input() { return *input_; }
    Screen& screen() { return screen_; }
    Application& application() { return application_; }
    QualitySettings& quality() { return quality_; }
    RenderSettings& render() { return render_; }
    PreferenceStore& prefs() { return *prefs_; }
    ComponentRegistry& registry() { return *registry_; }
    Resources& resources() { return *resources_; }
    SceneManager& sceneManager() { return *sceneManager_; }
    LayerTable& layers() { return *layers_; }
    SequenceScheduler& sequences() { return scheduler_; }
    const ObjectTable& objects() const { return objects_; }
    const std::string& contentDir() const { return contentDir_; }
    const std::string& name() const { return name_; }

    // When false, network dispatch waits; nothing received is lost.
    bool isMessageQueueRunning = true;

    // --- scene objects ---
    GameObject& CreateGameObject(std::string name = "GameObject", Transform* parent = nullptr);
    // Copies an object tree through its registered fields; references inside the tree are remapped.
    GameObject& Instantiate(GameObject& original, std::optional<Vector3> position = {},
                            std::optional<Quaternion> rotation = {}, Transform* parent = nullptr);
    // Destruction happens at the end of the frame (or after `delay` scaled seconds).
    void Destroy(GameObject& object, float delay = 0);
    void Destroy(Component& component, float delay = 0);
    // At once outside a frame; inside one (frameLocked) an awake tree goes at the frame's end.
    void DestroyImmediate(GameObject& object);
    void DontDestroyOnLoad(GameObject& object);

    Scene& ActiveScene() { return *activeScene_; }
    Scene& PersistentScene() { return *persistentScene_; }

    // Lookups over active objects, as the game expects; a path "A/B" walks from a root.
    GameObject* Find(std::string_view nameOrPath);
    GameObject* FindWithTag(std::string_view tag);
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    // Lookups by class over the loaded scenes, in scene order (persistent scene first, objects
    // in creation order, components in the order they were added), found through the World's
    // list per type rather than a walk of every object.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) {
        T* found = nullptr;
        const Component* first = nullptr;
        ForEachOfType<T>(includeInactive, [&](T* t, const Component& c) {
            if (!first || SceneOrderBefore(c, *first)) {
                found = t;
                first = &c;
            }
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
        return FindObjectsOfType<T>(includeInactive, [](const T&) { return true; });
    }
    // Only those that pass `keep`, chosen before they are put in order: a pass that wants a
    // few of many does not sort them all.
    template <class T, class Keep>
    std::vector<T*> FindObjectsOfType(bool includeInactive, Keep&& keep) {
        std::vector<std::pair<T*, const Component*>> hits;
        ForEachOfType<T>(includeInactive, [&](T* t, const Component& c) {
            if (keep(std::as_const(*t))) hits.push_back({t, &c});
        });
        std::sort(hits.begin(), hits.end(), [this](const auto& a, const auto& b) {
            return SceneOrderBefore(*a.second, *b.second);
        });
        std::vector<T*> out;
        out.reserve(hits.size());
        for (auto& h : hits) out.push_back(h.first);
        return out;
    }
    // The same components in no set order: for passes where each one keeps to itself.
    template <class T>
    std::vector<T*> FindObjectsOfTypeUnordered(bool includeInactive = false) {
        std::vector<T*> out;
        ForEachOfType<T>(includeInactive, [&](T* t, const Component&) { out.push_back(t); });
        return out;
    }
    template <class F>
    void ForEachObject(F&& f) {
        persistentScene_->ForEachObject(f);
        activeScene_->ForEachObject(f);
    }
    // Calls f on every live component.
    void ForEachComponent(const std::function<void(Component&)>& f);
    // Calls f on each live component of an active object whose type overrides `callback`, in
    // the order they were added. Handles are taken first: f may create and destroy objects.
    template <class F>
    void ForEachListener(Callback callback, F&& f) {
        for (auto& ref : ListenersOf(callback))
            if (Component* c = ref.Get();
                c && !c->IsDestroying() && c->gameObject().activeInHierarchy())
                f(*c);
    }

    // A fresh number for each transform change (Transform::chainStamp).
    uint64_t NextTransformStamp() { return ++transformStamps_; }

    // --- per-World state that the game treats as static ---
    template <class S>
    S& Statics() {
        auto& slot = statics_[&detail::kStaticsKey<S>];
        if (!slot) slot = std::make_shared<S>();
        return *static_cast<S*>(slot.get());
    }
    // The published `instance` of a singleton component.
    template <class T>
    Ref<T>& Instance() {
        return Statics<InstanceSlot<T>>().ref;
    }

    // --- engine subsystems ---
    template <class S, class... Args>
    S& AddSubsystem(Args&&... args) {
        auto s = std::make_unique<S>(std::forward<Args>(args)...);
        S& ref = *s;
        subsystems_.push_back(std::move(s));
        return ref;
    }
    template <class S>
    S* GetSubsystem() const {
        // Asked many times a frame: the answer found once is kept by type.
        for (const auto& [type, found] : subsystemsByType_)
            if (*type == typeid(S)) return static_cast<S*>(found);
        for (auto& s : subsystems_)
            if (auto* t = dynamic_cast<S*>(s.get())) {
                subsystemsByType_.emplace_back(&typeid(S), t);
                return t;
            }
        return nullptr;
    }

    // --- builder calls: content loading and the scene manager only ---
    GameObject& NewObject(BuildKey, std::string name, Transform* parent, bool built);
    void FinishBuild(BuildKey, GameObject& root) { FinishBuild(root); }  // Awake and enable
    // New root objects go into `scene` until reset to null (a scene being loaded).
    void SetBuildTarget(BuildKey, Scene* scene) { buildTarget_ = scene; }
    // Unloads the active scene and makes `scene` active; its objects wake afterwards.
    void InstallScene(BuildKey, std::unique_ptr<Scene> scene);
    void NotifySceneLoaded(BuildKey);

private:
    friend class GameObject;
    friend class Component;
    template <class T>
    struct InstanceSlot {
        Ref<T> ref;
    };
    struct DelayedDestroy {
        double at;
        Ref<GameObject> object;
        Ref<Component> component;
    };

    const ComponentType& TypeOf(std::type_index type, ComponentType (*make)());
    GameObject& MakeObject(std::string name, Transform* parent, bool built);
    void FinishBuild(GameObject& root);
    void FreeNow(GameObject& object);
    std::vector<Ref<Component>> ListenersOf(Callback callback) const;
    std::vector<Component*>& List(Callback c) { return listeners_[static_cast<size_t>(c)]; }
    bool InLoadedScene(const GameObject& o) const {
        const Scene* s = o.scene();
        return s == activeScene_.get() || s == persistentScene_.get();
    }
    bool InLoadedScene(const Component& c) const { return InLoadedScene(c.gameObject()); }
    // The order of ForEachObject: the persistent scene first, each scene in creation order.
    bool SceneOrderBefore(const GameObject& x, const GameObject& y) const {
        bool xKept = x.scene() == persistentScene_.get(),
             yKept = y.scene() == persistentScene_.get();
        if (xKept != yKept) return xKept;
        return x.sceneOrder_ < y.sceneOrder_;
    }
    bool SceneOrderBefore(const Component& a, const Component& b) const {
        const GameObject &x = a.gameObject(), &y = b.gameObject();
        if (&x != &y) return SceneOrderBefore(x, y);
        return a.attachOrder_ < b.attachOrder_;
    }
    // The live objects that carry `tag` (not "Untagged"), in no set order.
    const std::vector<GameObject*>* Tagged(std::string_view tag) const;
    void Retag(GameObject& go, std::string_view to);
    // Calls f(T*, component) on each live component of the loaded scenes that is a T and not
    // going; only active and enabled ones unless `includeInactive`.
    template <class T, class F>
    void ForEachOfType(bool includeInactive, F&& f) {
        for (uint32_t k : KindsOf(&detail::kCastKey<T>,
                                  [](Component* c) { return ComponentCast<T>(c) != nullptr; }))
            for (Component* c : kinds_[k].live)
                if (auto* t = ComponentCast<T>(c);
                    t && InLoadedScene(*c) && !c->IsDestroying() &&
                    (includeInactive || (c->gameObject().activeInHierarchy() && c->enabled())))
                    f(t, *c);
    }
    // The kinds whose components pass `is` (a cast to one class), remembered under `key`. A
    // kind is judged by one of its components, so one with none yet waits for its first.
    const std::vector<uint32_t>& KindsOf(const void* key, bool (*is)(Component*));
    void AddToKind(Component& c);
    void RemoveFromKind(Component& c);
    void Forget(Component& c);
    void AttachComponent(GameObject& go, std::unique_ptr<Component> c, const ComponentType& type);
    void RefreshActive(GameObject& go);
    void AwakeAndEnable(Component& c);
    void Disable(Component& c);
    void SetComponentEnabled(Component& c, bool on);
    void MarkDestroying(GameObject& go);
    void FlushDestroys();
    void FreeTree(std::vector<GameObject*>& tree);
    // Deletes the freed trees and sweeps them from the callback lists; unless `now`, only once
    // enough have gathered.
    void Bury(bool now);
    // Frees trees together: the callback lists are looked at once when the last batch ends.
    struct BurialBatch {
        World& w;
        explicit BurialBatch(World& world) : w(world) { ++w.burials_; }
        ~BurialBatch() {
            if (--w.burials_ == 0) w.Bury(false);
        }
        BurialBatch(const BurialBatch&) = delete;
        BurialBatch& operator=(const BurialBatch&) = delete;
    };
    void CollectTree(GameObject& go, std::vector<GameObject*>& out);
    void ProcessDelayedDestroys();
    void RunStarts();
    void RunPass(std::vector<Component*>& list, void (Component::*callback)(), const char* what);
    void Invoke(Component& c, void (Component::*callback)(), const char* what);
    void PhysicsPhase();
    Scene& SceneFor(Transform* parent);
    void MoveToScene(GameObject& root, Scene& scene);

    std::string name_;
    std::string contentDir_;
    Log log_;
    ObjectTable objects_;
    Time time_;
    Random random_;
    std::unique_ptr<Input> input_;
    Screen screen_;
    Application application_;
    QualitySettings quality_;
    RenderSettings render_;
    std::unique_ptr<PreferenceStore> prefs_;
    std::unique_ptr<LayerTable> layers_;
    std::unique_ptr<ComponentRegistry> registry_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<SceneManager> sceneManager_;
    SequenceScheduler scheduler_;

    // Per exact component type, its live components (any state), for lookups by class. Kept
    // before the scenes so it outlives every component.
    struct Kind {
        std::vector<Component*> live;
    };
    std::vector<Kind> kinds_;
    std::unordered_map<const ComponentType*, uint32_t> kindSlots_;
    struct KindQuery {
        std::vector<uint32_t> matching;
        std::vector<uint32_t> unjudged;  // kinds that had no component when last asked
        size_t seen = 0;                 // kinds_ looked at so far
    };
    std::unordered_map<const void*, KindQuery> kindQueries_;
    uint64_t sceneOrders_ = 0;   // GameObject::sceneOrder_
    uint64_t attachOrders_ = 0;  // Component::attachOrder_
    std::unique_ptr<Scene> persistentScene_;
    std::unique_ptr<Scene> activeScene_;
    std::unordered_map<std::type_index, std::unique_ptr<ComponentType>> types_;
    std::unordered_map<const void*, std::shared_ptr<void>> statics_;
    // Objects by tag, so the lookups by tag asked every frame do not walk every object.
    struct TagHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::vector<GameObject*>, TagHash, std::equal_to<>> tagged_;
    std::vector<std::unique_ptr<WorldSubsystem>> subsystems_;
    mutable std::vector<std::pair<const std::type_info*, WorldSubsystem*>> subsystemsByType_;

    // Per callback, the components whose type overrides it, in the order they were added.
    std::array<std::vector<Component*>, kCallbackCount> listeners_;
    // Not yet started, awoken or enabled since RunStarts last looked (repeats allowed).
    std::vector<Component*> startCandidates_;
    std::vector<std::unique_ptr<GameObject>> graveyard_;  // freed, not yet deleted (Bury)
    uint64_t buriedCallbacks_ = 0;                        // callbacks the graveyard listens to
    int burials_ = 0;                                     // open BurialBatch scopes
    std::vector<Ref<GameObject>> pendingDestroyObjects_;
    std::vector<Ref<Component>> pendingDestroyComponents_;
    std::vector<DelayedDestroy> delayedDestroys_;
    double physicsAccumulator_ = 0;
    Scene* buildTarget_ = nullptr;
    bool locked_ = false;
    uint64_t transformStamps_ = 0;
};

}  // namespace vx
