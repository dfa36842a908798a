// UnitMeshes: triangle lists (position and normal) of the unit shapes, extents -0.5..0.5.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "SceneCollector.h"

namespace vx {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
};

class UnitMeshes {
public:
    // Counter-clockwise front faces seen from outside, in the engine's left-handed space.
    static std::vector<MeshVertex> Build(UnitMesh mesh);

private:
    static std::vector<MeshVertex> Box();
    static std::vector<MeshVertex> Sphere(int slices, int stacks);
    static std::vector<MeshVertex> Cylinder(int slices);
    static std::vector<MeshVertex> Ramp();
};

}  // namespace vx
