// NavMesh: the navigation mesh of the active scene, built from its static colliders when the
// scene loads, with position sampling, line tests and the agents that walk on it.
#pragma once

#include <memory>
#include <vector>

#include "NavTypes.h"
#include "platform/engine/Ref.h"
#include "platform/engine/WorldSubsystem.h"

namespace vx {

class World;
class Scene;
class Collider;
class NavMeshAgent;
class NavMeshCache;

namespace detail {
class DetourMesh;
}

class NavMesh : public WorldSubsystem {
public:
    explicit NavMesh(World& world);
    ~NavMesh() override;

    // The World's navigation; throws std::logic_error when InstallNavigation was not called.
    static NavMesh& Of(World& world);

    // Rebuilds from every enabled, solid collider without a body in `scene`; false (and a log
    // line) when nothing walkable came out.
    bool Build(Scene& scene);
    bool Build(const std::vector<Collider*>& colliders, const NavMeshBuildSettings& settings,
               const std::string& what);
    void Clear();
    // Later builds come from `cache`, shared with the other Worlds that use it; null builds
    // afresh again.
    void ShareBuilds(std::shared_ptr<NavMeshCache> cache) { cache_ = std::move(cache); }
    bool hasMesh() const { return mesh_ != nullptr; }
    const NavMeshBuildSettings& settings() const { return settings_; }

    // The nearest mesh point within `maxDistance` of `point`.
    bool SamplePosition(const Vector3& point, NavMeshHit& hit, float maxDistance,
                        int areaMask = kAllAreas) const;
    // Traces the mesh surface from `source` toward `target`; true when an edge stops it first.
    bool Raycast(const Vector3& source, const Vector3& target, NavMeshHit& hit,
                 int areaMask = kAllAreas) const;
    // The corner points of the shortest walk; empty when there is none.
    std::vector<Vector3> CalculatePath(const Vector3& source, const Vector3& target) const;

    // --- used by agents ---
    void Register(NavMeshAgent& agent);
    void Unregister(NavMeshAgent& agent);
    detail::DetourMesh* mesh() const { return mesh_.get(); }
    World& world() const { return world_; }

    void OnUpdate(float dt) override;
    void OnSceneLoaded(Scene& scene) override;
    void OnSceneUnloading(Scene& scene) override;

private:
    World& world_;
    std::unique_ptr<detail::DetourMesh> mesh_;
    std::shared_ptr<NavMeshCache> cache_;
    NavMeshBuildSettings settings_;
    std::vector<Ref<NavMeshAgent>> agents_;
};

// Adds the navigation subsystem to a World.
void InstallNavigation(World& world);
class ComponentRegistry;
void RegisterNavComponents(ComponentRegistry& registry);

}  // namespace vx
