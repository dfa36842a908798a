// DetourMesh: a Recast-built, single-tile Detour navigation mesh with its query object. Only the
// navigation sources include this header.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "platform/engine/Math.h"
#include "platform/nav/NavTypes.h"

namespace vx::detail {

class DetourMesh {
public:
    ~DetourMesh();
    // Null with `error` set when the geometry holds no walkable area.
    static std::unique_ptr<DetourMesh> Build(const std::vector<Vector3>& vertices,
                                             const std::vector<int>& triangles,
                                             const NavMeshBuildSettings& settings,
                                             std::string& error);

    // Another mesh over the same polygons, read-only, with a query of its own: Worlds that load
    // the same geometry share one build, each with its own query state.
    std::unique_ptr<DetourMesh> Share() const;

    dtNavMeshQuery& query() { return *query_; }
    const dtQueryFilter& filter() const { return filter_; }
    const NavMeshBuildSettings& settings() const { return settings_; }
    int polygonCount() const { return polygons_; }
    // The nearest polygon within the box of half size `extents` around `p`.
    dtPolyRef Nearest(const Vector3& p, const Vector3& extents, Vector3& onMesh) const;

private:
    DetourMesh() = default;
    void StartQuery();
    std::shared_ptr<const dtNavMesh> mesh_;
    dtNavMeshQuery* query_ = nullptr;
    dtQueryFilter filter_;
    NavMeshBuildSettings settings_;
    int polygons_ = 0;
};

}  // namespace vx::detail
