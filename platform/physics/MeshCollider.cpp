// MeshCollider: shape description from the content's shape name.
#include "MeshCollider.h"

#include "platform/engine/ContentError.h"

namespace vx {

ColliderShape MeshCollider::Shape() const {
    ColliderShape s;
    s.center = center;
    s.size = size;
    if (shape == "ramp")
        s.kind = ColliderShape::Kind::Ramp;
    else if (shape == "cylinder")
        s.kind = ColliderShape::Kind::Cylinder;
    else if (shape == "triangles") {
        s.kind = ColliderShape::Kind::Triangles;
        s.vertices = vertices;
        s.triangles = triangles;
    } else if (shape != "box") {
        s.kind = ColliderShape::Kind::Triangles;
        s.invalid = "unknown shape \"" + shape + "\" (box, ramp, cylinder, triangles)";
    }
    return s;
}

void MeshCollider::SetShapeName(std::string name) {
    if (name != "box" && name != "ramp" && name != "cylinder" && name != "triangles")
        throw FieldError("unknown shape \"" + name + "\" (box, ramp, cylinder, triangles)");
    shape = std::move(name);
}

}  // namespace vx
