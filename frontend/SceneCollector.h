// SceneCollector: turns a World's visible shapes into a flat list of unit meshes to draw.
#pragma once

#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

namespace vx {

class World;
class GameObject;

enum class UnitMesh { Box, Sphere, Cylinder, Ramp };

struct DrawItem {
    UnitMesh mesh = UnitMesh::Box;
    glm::mat4 model{1};  // unit mesh (extents -0.5..0.5) to world
    glm::vec4 color{1};
    bool castShadows = true;
    int material = 0;  // SurfaceMaterial: the pattern laid over the colour
};

class SceneCollector {
public:
    // Every enabled MeshRenderer on an active object; objects without one show their colliders.
    static std::vector<DrawItem> Collect(World& world);
    // A capsule of diameter d and height h (along local Y, h >= d) as a body and two caps.
    static void AddCapsule(const glm::mat4& frame, float diameter, float height, glm::vec4 color,
                           bool shadows, std::vector<DrawItem>& out);
};

// Collider shapes of one object, for objects that have no MeshRenderer (ColliderShapes.cpp).
void AddColliderShapes(GameObject& object, std::vector<DrawItem>& out);

}  // namespace vx
