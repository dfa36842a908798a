// NavMeshCache: a build is reused only for the same triangles, vertices and settings, bit for
// bit, so a shared mesh answers exactly as one built afresh would.
#include "NavMeshCache.h"

#include "detail/DetourMesh.h"

namespace vx {

namespace {

bool SameSettings(const NavMeshBuildSettings& a, const NavMeshBuildSettings& b) {
    return a.agentRadius == b.agentRadius && a.agentHeight == b.agentHeight &&
           a.agentClimb == b.agentClimb && a.agentSlope == b.agentSlope &&
           a.cellSize == b.cellSize && a.cellHeight == b.cellHeight;
}

}  // namespace

struct NavMeshCache::Entry {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    NavMeshBuildSettings settings;
    std::unique_ptr<detail::DetourMesh> mesh;  // null: the geometry has no walkable area
    std::string error;
};

NavMeshCache::NavMeshCache() = default;
NavMeshCache::~NavMeshCache() = default;

std::unique_ptr<detail::DetourMesh> NavMeshCache::MeshFor(const std::vector<Vector3>& vertices,
                                                          const std::vector<int>& triangles,
                                                          const NavMeshBuildSettings& settings,
                                                          std::string& error) {
    std::lock_guard lock(mutex_);
    for (const auto& e : entries_)
        if (e->triangles == triangles && e->vertices == vertices &&
            SameSettings(e->settings, settings)) {
            error = e->error;
            return e->mesh ? e->mesh->Share() : nullptr;
        }
    auto e = std::make_unique<Entry>();
    e->vertices = vertices;
    e->triangles = triangles;
    e->settings = settings;
    e->mesh = detail::DetourMesh::Build(vertices, triangles, settings, e->error);
    error = e->error;
    std::unique_ptr<detail::DetourMesh> out = e->mesh ? e->mesh->Share() : nullptr;
    entries_.push_back(std::move(e));
    return out;
}

std::size_t NavMeshCache::builds() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

}  // namespace vx
