// ColliderShape: a collider's geometry in its object's local units, shared by the physics world,
// the navigation builder and the renderer, so all three read the same primitives.
#pragma once

#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/engine/Math.h"

namespace vx {

struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, Cylinder, Ramp, Triangles };
    Kind kind = Kind::Box;
    Vector3 center{0};
    Vector3 size{1};      // Box, Ramp: full extents; Cylinder: x diameter, y height, z unused
    float radius = 0.5f;  // Sphere, Capsule
    float height = 2.0f;  // Capsule: end to end, caps included
    int direction = 1;    // Capsule axis: 0 x, 1 y, 2 z
    std::vector<Vector3> vertices;  // Triangles
    std::vector<int> triangles;     // Triangles: three indices each
    std::string invalid;            // set when the content named no known shape
    bool operator==(const ColliderShape&) const = default;

    // Empty when the shape is usable; otherwise why not (zero, negative or non-finite sizes).
    std::string Problem() const;
    // Appends the surface as triangles through `toWorld` (object local -> world).
    void AppendTriangles(const glm::mat4& toWorld, std::vector<Vector3>& outVertices,
                         std::vector<int>& outIndices) const;
    // The local corners of the shape's box, for bounds.
    void LocalBox(Vector3& outMin, Vector3& outMax) const;
};

}  // namespace vx
