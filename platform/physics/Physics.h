// Physics: the physics world of one World, as a subsystem: colliders and bodies, the layer
// matrix and pairwise ignoring, queries, contact delivery, and controller sweeps.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "PhysicsTypes.h"
#include "platform/engine/WorldSubsystem.h"

namespace vx {

class World;
class Collider;
class CharacterController;
struct ControllerColliderHit;

namespace detail {
class BulletWorld;
}

class Physics : public WorldSubsystem {
public:
    explicit Physics(World& world);
    ~Physics() override;

    // The World's physics; throws std::logic_error when InstallPhysics was not called.
    static Physics& Of(World& world);

    Vector3 gravity() const;
    void SetGravity(const Vector3& g);
    // Whether queries report triggers when they ask for UseGlobal.
    bool queriesHitTriggers = true;

    // --- queries (refused with a log line during the physics step) ---
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                 float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                 uint32_t layerMask = kDefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every hit along the ray, nearest first.
    std::vector<RaycastHit> RaycastAll(
        const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
        uint32_t layerMask = kDefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                  uint32_t layerMask = kDefaultRaycastLayers,
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Sweeps; colliders the shape already overlaps where it starts are not reported.
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                    float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool CapsuleCast(const Vector3& point1, const Vector3& point2, float radius,
                     const Vector3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                     uint32_t layerMask = kDefaultRaycastLayers,
                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    std::vector<Collider*> OverlapSphere(
        const Vector3& position, float radius, uint32_t layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // --- what collides with what ---
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    bool GetIgnoreCollision(const Collider& a, const Collider& b) const;
    size_t ignoredPairCount() const;

    // True while the world steps; calls into it then are refused.
    bool IsStepping() const;
    // Poses are read before each step and before the first query of a frame; this reads them
    // now, for code that moves colliders and queries again in the same frame.
    void SyncTransforms();

    // --- used by the physics components ---
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    // Re-reads one collider's pose and shape at once (after a controller move).
    void Refresh(Collider& collider);
    // A rigid body was enabled or disabled: colliders look up what they hang on again.
    void BodiesChanged();
    struct MoveResult {
        Vector3 center{0};
        uint32_t flags = 0;
        std::vector<ControllerColliderHit> hits;
    };
    // Sweeps the controller's capsule from its centre by `motion`; does not move the object.
    bool SweepController(CharacterController& controller, const Vector3& motion, MoveResult& out);

    // --- subsystem hooks ---
    void OnPhysicsStep(float dt) override;
    void OnPhysicsContacts() override;
    void OnSceneLoaded(Scene& scene) override;
    void OnFrameEnd() override;

    detail::BulletWorld& impl() { return *impl_; }

private:
    bool RefuseDuringStep(const char* what) const;
    bool CheckRay(const Vector3& origin, const Vector3& direction, float maxDistance,
                  const char* what) const;
    bool UseTriggers(QueryTriggerInteraction q) const;
    void DropDeadIgnores();

    World& world_;
    std::unique_ptr<detail::BulletWorld> impl_;
    size_t ignoresAtLastPrune_ = 0;
};

// Adds the physics subsystem to a World.
void InstallPhysics(World& world);
class ComponentRegistry;
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace vx
