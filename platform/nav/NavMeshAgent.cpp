// NavMeshAgent: path planning on a Detour corridor, steering toward its next corner with
// acceleration and braking, and turning toward the walk.
#include "NavMeshAgent.h"

#include <DetourPathCorridor.h>

#include <cmath>

#include "NavMesh.h"
#include "detail/DetourMesh.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace vx {

namespace detail {
// Binds an agent to the mesh through a Detour corridor, which holds its position and the polygons
// ahead. Enabling registers the agent with NavMesh, which calls Place to bind it and Tick to walk
// it. SetDestination fills the corridor through Plan; Tick steers to the next corner, moves the
// corridor position and copies it to the transform. written_ remembers the value last put there,
// so a move made by other code can be noticed. A corridor is valid only for the mesh it was placed
// on, so Place must follow each rebuild.
struct AgentPath {
    dtPathCorridor corridor;
    // Same capacity as the polygon array in Plan, since setCorridor needs room for the whole path.
    AgentPath() { corridor.init(256); }
};
}  // namespace detail

namespace {

constexpr int kMaxCorners = 16;
constexpr float kArrived = 0.01f;  // units: close enough to count as there

Vector3 Flat(Vector3 v) {
    return {v.x, 0, v.z};
}
Vector3 At(const float* p) {
    return {p[0], p[1], p[2]};
}

// How far from the mesh an agent or a destination may be and still be put on it.
Vector3 Reach(const NavMeshBuildSettings& s) {
    // Radius 0.5 gives 1.5 units sideways.
    return {s.agentRadius * 2 + 0.5f, s.agentHeight, s.agentRadius * 2 + 0.5f};
}

}  // namespace

NavMeshAgent::NavMeshAgent() : path_(std::make_unique<detail::AgentPath>()) {}
NavMeshAgent::~NavMeshAgent() = default;

void NavMeshAgent::OnEnable() {
    if (auto* nav = GetWorld().GetSubsystem<NavMesh>())
        nav->Register(*this);
    else
        GetWorld().log().Warningf("NavMeshAgent on '{}': this World has no navigation",
                                  gameObject().name());
}

void NavMeshAgent::OnDisable() {
    if (auto* nav = GetWorld().GetSubsystem<NavMesh>()) nav->Unregister(*this);
    // Enabling again places the agent anew but does not resume the old walk.
    onMesh_ = hasPath_ = false;
    velocity_ = Vector3(0);
}

void NavMeshAgent::Lost(const Vector3& where) {
    onMesh_ = hasPath_ = false;
    velocity_ = Vector3(0);
    // One warning per spell off the mesh; Place clears the flag once the agent is back on.
    if (reportedOff_) return;
    reportedOff_ = true;
    GetWorld().log().Warningf(
        "NavMeshAgent on '{}': no navigation mesh near ({:.2f}, {:.2f}, {:.2f})",
        gameObject().name(), where.x, where.y, where.z);
}

void NavMeshAgent::Place(NavMesh& nav) {
    // Searches from the foot point: an object at height 3 with baseOffset 1 looks around height 2
    // and ends up 1 above the point found.
    Vector3 p = transform().position() - Vector3(0, baseOffset, 0);
    detail::DetourMesh* mesh = nav.mesh();
    Vector3 onMesh;
    dtPolyRef ref = mesh && math::Finite(p) ? mesh->Nearest(p, Reach(mesh->settings()), onMesh) : 0;
    if (!ref) {
        if (mesh) Lost(p);
        onMesh_ = hasPath_ = false;
        return;
    }
    path_->corridor.reset(ref, &onMesh.x);
    onMesh_ = true;
    reportedOff_ = false;
    written_ = onMesh + Vector3(0, baseOffset, 0);
    transform().SetPosition(written_);
}

bool NavMeshAgent::Warp(const Vector3& position) {
    NavMesh* nav = GetWorld().GetSubsystem<NavMesh>();
    if (!math::Finite(position) || !nav) return false;
    // Must precede Place, which searches from the transform. With no mesh near, the object stays
    // here and the result is false.
    transform().SetPosition(position);
    hasPath_ = false;
    velocity_ = Vector3(0);
    Place(*nav);
    return onMesh_;
}

void NavMeshAgent::ResetPath() {
    hasPath_ = false;
    remaining_ = 0;
    // Shrinks the corridor to the agent's own position, so it stays on the mesh with no route
    // ahead.
    if (onMesh_) path_->corridor.reset(path_->corridor.getFirstPoly(), path_->corridor.getPos());
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    NavMesh* nav = GetWorld().GetSubsystem<NavMesh>();
    if (!nav || !nav->mesh() || !onMesh_) {
        if (!warnedDestination_)
            GetWorld().log().Warningf(
                "NavMeshAgent on '{}': SetDestination while not on a navigation mesh",
                gameObject().name());
        warnedDestination_ = true;
        return false;
    }
    // Bots ask every frame; one line per run of refusals keeps the log readable.
    bool ok = Plan(*nav, target, warnedDestination_);
    warnedDestination_ = !ok;
    return ok;
}

bool NavMeshAgent::Plan(NavMesh& nav, const Vector3& target, bool quiet) {
    detail::DetourMesh& mesh = *nav.mesh();
    Vector3 end;
    dtPolyRef endRef = math::Finite(target) ? mesh.Nearest(target, Reach(mesh.settings()), end) : 0;
    if (!endRef) {
        if (!quiet)
            GetWorld().log().Warningf(
                "NavMeshAgent on '{}': destination ({:.2f}, {:.2f}, {:.2f}) is off the navigation "
                "mesh",
                gameObject().name(), target.x, target.y, target.z);
        return false;
    }
    dtPathCorridor& c = path_->corridor;
    dtPolyRef polys[256];
    int n = 0;
    Vector3 start = At(c.getPos());
    mesh.query().findPath(c.getFirstPoly(), endRef, &start.x, &end.x, &mesh.filter(), polys, &n,
                          256);
    if (n == 0) return false;
    // Also the case when the route needs more than 256 polygons. destination() then reports the
    // substitute point, not the one asked for.
    if (polys[n - 1] != endRef) {
        // Unreachable: walk to the nearest point of the part that can be reached.
        float closest[3];
        mesh.query().closestPointOnPoly(polys[n - 1], &end.x, closest, nullptr);
        end = At(closest);
    }
    c.setCorridor(&end.x, polys, n);
    destination_ = end;
    hasPath_ = true;
    // Lets the caller read remainingDistance() and steeringTarget() before the next Tick.
    UpdateCorners(nav);
    return true;
}

void NavMeshAgent::UpdateCorners(NavMesh& nav) {
    detail::DetourMesh& mesh = *nav.mesh();
    float corners[3 * kMaxCorners];
    unsigned char flags[kMaxCorners];
    dtPolyRef refs[kMaxCorners];
    int n = path_->corridor.findCorners(corners, flags, refs, kMaxCorners, &mesh.query(),
                                        &mesh.filter());
    Vector3 pos = At(path_->corridor.getPos());
    // Detour drops corners the agent is practically standing on, so none may be left near the end.
    if (n == 0) {
        steeringTarget_ = destination_;
        remaining_ = glm::length(destination_ - pos);
        return;
    }
    steeringTarget_ = At(corners);
    // Adds up the legs: 3 to the first corner and 4 to the next give 7. At most kMaxCorners
    // corners count, so a winding route is measured only up to the last one found.
    remaining_ = glm::length(steeringTarget_ - pos);
    for (int i = 1; i < n; ++i)
        remaining_ += glm::length(At(corners + 3 * i) - At(corners + 3 * (i - 1)));
}

void NavMeshAgent::Tick(NavMesh& nav, float dt) {
    if (!nav.mesh()) return;
    // Someone moved the object (a network update, a respawn): continue from there.
    if (glm::length(transform().position() - written_) > 1e-3f) {
        // Place resets the corridor, so the goal is saved first and planned again from the new
        // spot.
        bool had = hasPath_;
        Vector3 goal = destination_;
        Place(nav);
        if (onMesh_ && had) Plan(nav, goal, true);
    }
    if (!onMesh_) return;
    float targetSpeed = 0;
    Vector3 dir(0);
    Vector3 pos = At(path_->corridor.getPos());
    if (hasPath_) {
        UpdateCorners(nav);
        float toGo = remaining_ - stoppingDistance;
        Vector3 flat = Flat(steeringTarget_ - pos);
        if (toGo > kArrived && glm::length(flat) > 1e-5f) {
            dir = glm::normalize(flat);
            targetSpeed = speed;
            // The speed from which steady braking stops within the distance left: acceleration 8
            // with 0.25 units to go gives 2 units/s.
            if (autoBraking && acceleration > 0)
                targetSpeed = std::min(speed, std::sqrt(2 * acceleration * toGo));
            // Matters on long frames: 0.05 units to go with dt 0.1 allows 0.5 units/s.
            targetSpeed = std::min(targetSpeed, toGo / dt);  // never past the stopping point
        }
    }
    if (isStopped) targetSpeed = 0;
    // With no target speed the velocity runs down by acceleration * dt rather than dropping to
    // zero at once. The floor keeps it changing when acceleration is 0.
    velocity_ = math::MoveTowards(velocity_, dir * targetSpeed, std::max(acceleration, 1e-3f) * dt);
    if (glm::length(velocity_) > 0 && targetSpeed > 0)
        velocity_ =
            dir * std::min(glm::length(velocity_), targetSpeed);  // follow the bend, do not drift
    Vector3 next = pos + velocity_ * dt;
    detail::DetourMesh& mesh = *nav.mesh();
    // The corridor keeps the move on the mesh and slides it along edges, so the point reached may
    // differ from `next` and is read back.
    path_->corridor.movePosition(&next.x, &mesh.query(), &mesh.filter());
    Vector3 moved = At(path_->corridor.getPos());
    // Measured again so that remainingDistance() matches the position after the step.
    if (hasPath_) UpdateCorners(nav);
    written_ = moved + Vector3(0, baseOffset, 0);
    transform().SetPosition(written_);
    Turn(dt);
}

void NavMeshAgent::Turn(float dt) {
    Vector3 flat = Flat(velocity_);
    // At a crawl the object keeps its facing; this also keeps a zero vector away from normalize.
    if (!updateRotation || glm::length(flat) < 0.1f) return;
    Quaternion want = math::LookRotation(glm::normalize(flat));
    // At 120 degrees/s and dt 0.05 a step turns at most 6 degrees.
    transform().SetRotation(math::RotateTowards(transform().rotation(), want, angularSpeed * dt));
}

}  // namespace vx
