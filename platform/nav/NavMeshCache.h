// NavMeshCache: navigation meshes built once and shared, read-only, by Worlds that load the
// same geometry (several clients of one map in one process).
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "NavTypes.h"

namespace vx {

namespace detail {
class DetourMesh;
}

class NavMeshCache {
public:
    NavMeshCache();
    ~NavMeshCache();
    NavMeshCache(const NavMeshCache&) = delete;
    NavMeshCache& operator=(const NavMeshCache&) = delete;

    // A mesh for exactly this geometry and these settings, over the polygons of an earlier
    // build when there is one; null with `error` set when nothing walkable came out.
    std::unique_ptr<detail::DetourMesh> MeshFor(const std::vector<Vector3>& vertices,
                                                const std::vector<int>& triangles,
                                                const NavMeshBuildSettings& settings,
                                                std::string& error);
    // How many meshes it has built (and not shared).
    std::size_t builds() const;

private:
    struct Entry;
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Entry>> entries_;
};

}  // namespace vx
