// NavMeshAgent: walks its object along the navigation mesh toward a destination, with speed,
// acceleration, turning and a stopping distance.
#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace vx {

class NavMesh;
namespace detail {
struct AgentPath;
}

class NavMeshAgent : public Component {
public:
    NavMeshAgent();
    ~NavMeshAgent() override;

    float speed = 3.5f;          // units / s
    float angularSpeed = 120;    // degrees / s
    float acceleration = 8;      // units / s^2
    float stoppingDistance = 0;  // units short of the destination where it stops
    bool autoBraking = true;     // slow down before the destination
    bool updateRotation = true;  // turn the object toward where it walks
    float baseOffset = 0;        // object height above the mesh surface, units
    bool isStopped = false;      // halts without forgetting the path

    // Plans a walk to the mesh point nearest `target`; false (and a log line) when there is no
    // mesh near the agent or the target.
    bool SetDestination(const Vector3& target);
    void ResetPath();
    void Stop() { isStopped = true; }
    void Resume() { isStopped = false; }
    // Moves the agent to the mesh point nearest `position` without walking.
    bool Warp(const Vector3& position);

    Vector3 destination() const { return destination_; }
    float remainingDistance() const { return remaining_; }
    Vector3 steeringTarget() const { return steeringTarget_; }
    Vector3 velocity() const { return velocity_; }
    bool isOnNavMesh() const { return onMesh_; }
    bool hasPath() const { return hasPath_; }
    bool pathPending() const { return false; }  // paths are planned at once

    void OnEnable() override;
    void OnDisable() override;

    // Called by NavMesh: a frame of walking, and placement once a mesh exists.
    void Tick(NavMesh& nav, float dt);
    void Place(NavMesh& nav);

private:
    bool Plan(NavMesh& nav, const Vector3& target, bool quiet);
    void UpdateCorners(NavMesh& nav);
    void Turn(float dt);
    void Lost(const Vector3& where);

    std::unique_ptr<detail::AgentPath> path_;
    Vector3 destination_{0}, steeringTarget_{0}, velocity_{0}, written_{0};
    float remaining_ = 0;
    bool onMesh_ = false, hasPath_ = false, reportedOff_ = false, warnedDestination_ = false;
};

}  // namespace vx
