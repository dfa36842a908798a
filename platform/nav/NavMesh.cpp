// NavMesh: building from a scene's colliders, queries, and stepping the agents.
#include "NavMesh.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "NavMeshAgent.h"
#include "NavMeshCache.h"
#include "detail/DetourMesh.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"

namespace vx {

namespace {


// Reads settings.navigation; a missing key keeps the default, a wrong one is logged.
NavMeshBuildSettings ReadSettings(const nlohmann::json& settings, Log& log,
                                  const std::string& scene) {
    // Defaults stand for each key that is absent or refused, so one bad value does not discard the
    // others.
    NavMeshBuildSettings s;
    if (!settings.contains("navigation")) return s;
    const auto& n = settings["navigation"];
    if (!n.is_object()) {
        log.Errorf("Navigation: scene '{}': settings.navigation must be an object", scene);
        return s;
    }
    // `lo` is inclusive. The type check comes first because get<float>() throws on a value that is
    // not a number.
    auto read = [&](const char* key, float& out, float lo) {
        if (!n.contains(key)) return;
        if (!n[key].is_number() || !std::isfinite(n[key].get<float>()) ||
            n[key].get<float>() < lo) {
            log.Errorf(
                "Navigation: scene '{}': settings.navigation.{} must be a number of at least {}",
                scene, key, lo);
            return;
        }
        out = n[key].get<float>();
    };
    read("agentRadius", s.agentRadius, 0);
    read("agentHeight", s.agentHeight, 0.01f);
    read("agentClimb", s.agentClimb, 0);
    read("agentSlope", s.agentSlope, 0);
    // A steeper setting is lowered without a log line: 95 becomes 89.
    s.agentSlope = std::min(s.agentSlope, 89.0f);
    read("cellSize", s.cellSize, 0.01f);
    // Must follow the cellSize read, since the default is half of whatever size was accepted: 0.2
    // gives 0.1 unless the scene sets cellHeight itself.
    s.cellHeight = s.cellSize * 0.5f;
    read("cellHeight", s.cellHeight, 0.005f);
    return s;
}

// Geometry that never moves: enabled, solid, no body, not a character.
bool IsStatic(const Collider& c) {
    // A collider with a body can move after the build and a trigger blocks nobody, so neither may
    // shape the mesh. The cast is needed because a character without a body would pass the other
    // tests.
    return c.isActiveAndEnabled() && !c.isTrigger && !c.attachedRigidbody() &&
           !dynamic_cast<const CharacterController*>(&c);
}

}  // namespace

NavMesh::NavMesh(World& world) : world_(world) {}
NavMesh::~NavMesh() = default;

NavMesh& NavMesh::Of(World& world) {
    NavMesh* n = world.GetSubsystem<NavMesh>();
    if (!n) throw std::logic_error("this World has no navigation; call InstallNavigation first");
    return *n;
}

void InstallNavigation(World& world) {
    if (!world.GetSubsystem<NavMesh>()) world.AddSubsystem<NavMesh>(world);
}

void RegisterNavComponents(ComponentRegistry& r) {
    r.Register<NavMeshAgent>("NavMeshAgent")
        .Field("speed", &NavMeshAgent::speed)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("autoBraking", &NavMeshAgent::autoBraking)
        .Field("updateRotation", &NavMeshAgent::updateRotation)
        .Field("baseOffset", &NavMeshAgent::baseOffset);
}

// Gathers the colliders unfiltered; the overload below drops those that may not shape the mesh.
bool NavMesh::Build(Scene& scene) {
    std::vector<Collider*> colliders;
    scene.ForEachObject([&](GameObject& go) {
        for (Collider* c : go.GetComponents<Collider>()) colliders.push_back(c);
    });
    return Build(colliders, ReadSettings(scene.settings(), world_.log(), scene.name()),
                 "scene '" + scene.name() + "'");
}

// Replaces the mesh even when the build fails: mesh_ is then null and the old one is gone. Null
// colliders and those at a non-finite position are skipped. Registered agents are placed again
// afterwards, because the polygon references in their corridors belong to the mesh that was just
// replaced.
bool NavMesh::Build(const std::vector<Collider*>& colliders, const NavMeshBuildSettings& settings,
                    const std::string& what) {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    for (Collider* c : colliders)
        if (c && IsStatic(*c) && math::Finite(c->transform().position()))
            c->AppendWorldTriangles(vertices, triangles);
    // Stored before the build, so settings() reports the latest attempt even when it fails.
    settings_ = settings;
    std::string error;
    mesh_ = cache_ ? cache_->MeshFor(vertices, triangles, settings, error)
                   : detail::DetourMesh::Build(vertices, triangles, settings, error);
    if (!mesh_) {
        // A menu scene has no geometry at all; a map without walkable ground is worth a warning.
        world_.log().Write(
            triangles.empty() ? LogLevel::Info : LogLevel::Warning,
            fmt::format("Navigation: {} has {}; agents stay off the mesh", what, error));
        // With mesh_ null, Place clears the agent's on-mesh and path flags without a log line of
        // its own.
        for (auto& a : agents_)
            if (NavMeshAgent* agent = a.Get()) agent->Place(*this);
        return false;
    }
    world_.log().Infof("Navigation: {} built, {} polygons", what, mesh_->polygonCount());
    for (auto& a : agents_)
        if (NavMeshAgent* agent = a.Get()) agent->Place(*this);
    return true;
}

void NavMesh::Clear() {
    mesh_.reset();
}

bool NavMesh::SamplePosition(const Vector3& point, NavMeshHit& hit, float maxDistance,
                             int areaMask) const {
    hit = NavMeshHit{};
    // Refusals below leave the distance infinite, so a caller comparing distances cannot take a
    // miss for the closest point.
    hit.distance = std::numeric_limits<float>::infinity();
    if (!math::Finite(point) || !(maxDistance >= 0) || std::isnan(maxDistance)) {
        world_.log().Error("NavMesh.SamplePosition: point and distance must be finite numbers");
        return false;
    }
    // Bit 0 is the one area reported here; a mask without it, such as 2, matches nothing.
    if (!mesh_ || !(areaMask & 1)) return false;
    // Infinity passes the check above, so the search extent is capped; the distance test below
    // still uses the caller's value.
    float reach = std::min(maxDistance, 1e4f);
    Vector3 onMesh;
    if (!mesh_->Nearest(point, Vector3(reach), onMesh)) return false;
    float d = glm::length(onMesh - point);
    // The extent is equal along each axis and so reaches past the radius diagonally: with
    // maxDistance 1, a point offset by (0.9, 0, 0.9) fits the extent but is 1.27 away and is
    // refused.
    if (d > maxDistance) return false;
    hit.position = onMesh;
    hit.normal = math::Up();
    hit.distance = d;
    hit.mask = 1;
    hit.hit = true;
    return true;
}

// False means a clear line, but also bad input, no mesh or a mask without bit 0; in the clear case
// `hit` holds the target.
bool NavMesh::Raycast(const Vector3& source, const Vector3& target, NavMeshHit& hit,
                      int areaMask) const {
    hit = NavMeshHit{};
    if (!math::Finite(source) || !math::Finite(target)) {
        world_.log().Error("NavMesh.Raycast: points must be finite");
        return false;
    }
    if (!mesh_ || !(areaMask & 1)) return false;
    Vector3 start;
    dtPolyRef ref = mesh_->Nearest(source, Vector3(0.5f, 2, 0.5f), start);
    if (!ref) {
        hit = {source, Vector3(0), 0, 0, true};  // off the mesh: blocked where it starts
        return true;
    }
    float t = 0, normal[3] = {0, 0, 0};
    dtPolyRef visited[256];
    int count = 0;
    mesh_->query().raycast(ref, &start.x, &target.x, &mesh_->filter(), &t, normal, visited, &count,
                           256);
    // Detour sets t to FLT_MAX when no wall is met, otherwise to the fraction of the way to the
    // wall: from x 0 to x 10, t 0.4 puts the hit at x 4.
    if (t > 1) {
        hit = {target, Vector3(0), glm::length(target - start), 1, false};
        return false;
    }
    Vector3 at = start + (target - start) * t;
    hit = {at, Vector3(normal[0], normal[1], normal[2]), glm::length(at - start), 1, true};
    return true;
}

std::vector<Vector3> NavMesh::CalculatePath(const Vector3& source, const Vector3& target) const {
    std::vector<Vector3> out;
    if (!mesh_ || !math::Finite(source) || !math::Finite(target)) return out;
    Vector3 a, b, ext(0.5f, 2, 0.5f);
    dtPolyRef ra = mesh_->Nearest(source, ext, a), rb = mesh_->Nearest(target, ext, b);
    if (!ra || !rb) return out;
    dtPolyRef polys[256];
    int n = 0;
    // findPath picks the chain of polygons, then findStraightPath pulls it taut into corners. The
    // buffers hold 256 polygons and 64 corners, which bounds the route returned.
    mesh_->query().findPath(ra, rb, &a.x, &b.x, &mesh_->filter(), polys, &n, 256);
    float corners[3 * 64];
    int m = 0;
    if (n > 0)
        mesh_->query().findStraightPath(&a.x, &b.x, polys, n, corners, nullptr, nullptr, &m, 64);
    for (int i = 0; i < m; ++i)
        out.push_back({corners[3 * i], corners[3 * i + 1], corners[3 * i + 2]});
    return out;
}

// An agent enabled before a mesh exists stays listed but off the mesh until a Build places it.
void NavMesh::Register(NavMeshAgent& agent) {
    agents_.emplace_back(&agent);
    agent.Place(*this);
}

void NavMesh::Unregister(NavMeshAgent& agent) {
    // Also sweeps out references whose agent is gone, so they do not pile up in the list.
    std::erase_if(agents_, [&](const Ref<NavMeshAgent>& r) { return !r || r.Get() == &agent; });
}

void NavMesh::OnUpdate(float dt) {
    if (dt <= 0) return;
    // A copy: an agent's step may not add or drop agents, but game code in between may have.
    auto agents = agents_;
    // An earlier agent's step may affect later entries, so each is checked right before its own
    // step.
    for (auto& a : agents)
        if (NavMeshAgent* agent = a.Get(); agent && agent->isActiveAndEnabled())
            agent->Tick(*this, dt);
}

void NavMesh::OnSceneLoaded(Scene& scene) {
    Build(scene);
}

// Agents stay registered; their Tick returns early while there is no mesh, and the next Build
// places them afresh.
void NavMesh::OnSceneUnloading(Scene&) {
    mesh_.reset();
}

}  // namespace vx
