// MeshCollider: map geometry that is not a plain box: a ramp (wedge), a cylinder, a box, or
// explicit triangles. Triangle meshes only make sense on static objects.
#pragma once

#include <string>
#include <vector>

#include "Collider.h"

namespace vx {

class MeshCollider : public Collider {
public:
    // "box", "ramp" (rises from -z to +z over size.y), "cylinder" (axis y), or "triangles".
    std::string shape = "box";
    Vector3 size{1};                // units; for "ramp" and "box" the full extents
    std::vector<Vector3> vertices;  // "triangles": local points
    std::vector<int> triangles;     // "triangles": three indices per face

    ColliderShape Shape() const override;
    bool ShapeIs(const ColliderShape& s) const override;

    // Content's way in: an unknown shape name fails the load instead of loading a box.
    std::string shapeName() const { return shape; }
    void SetShapeName(std::string name);
};

}  // namespace vx
