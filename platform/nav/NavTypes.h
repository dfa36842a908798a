// NavTypes: navigation query results and the navigation mesh's build parameters.
#pragma once

#include <cstdint>

#include "platform/engine/Math.h"

namespace vx {

inline constexpr int kAllAreas = -1;

// The result of sampling or tracing the navigation mesh.
struct NavMeshHit {
    Vector3 position{0};
    Vector3 normal{0};
    float distance = 0;
    int mask = 0;  // area bits of the polygon found
    bool hit = false;
};

// Agent dimensions the mesh is built for, in world units and degrees.
struct NavMeshBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;  // highest step an agent walks up
    float agentSlope = 45;    // steepest walkable ground, degrees
    float cellSize = 0.2f;    // horizontal voxel size; finer is slower to build
    float cellHeight = 0.1f;  // vertical voxel size
};

}  // namespace vx
