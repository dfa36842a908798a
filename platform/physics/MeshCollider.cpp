// MeshCollider: shape description from the content's shape name.
#include "MeshCollider.h"

#include "platform/engine/ContentError.h"

namespace vx {

// Translates a shape name and its fields into a ColliderShape, and compares an earlier one without
// copying the vertex lists. Shape() and ShapeIs() must agree on names and fields, or a change goes
// unnoticed.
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
        // SetShapeName() rejects such names, but the public field can still be assigned directly;
        // the text set here makes Problem() report it.
        s.kind = ColliderShape::Kind::Triangles;
        s.invalid = "unknown shape \"" + shape + "\" (box, ramp, cylinder, triangles)";
    }
    return s;
}

bool MeshCollider::ShapeIs(const ColliderShape& s) const {
    using Kind = ColliderShape::Kind;
    // size counts for triangles too, because Shape() copies it for every name.
    if (s.center != center || s.size != size) return false;
    if (shape == "box") return s.kind == Kind::Box;
    if (shape == "ramp") return s.kind == Kind::Ramp;
    if (shape == "cylinder") return s.kind == Kind::Cylinder;
    if (shape == "triangles")
        return s.kind == Kind::Triangles && s.vertices == vertices && s.triangles == triangles;
    return false;  // an unknown name: never in the world, so always looked at again
}

// Throws before assigning, so a refused name leaves the old one in place.
void MeshCollider::SetShapeName(std::string name) {
    if (name != "box" && name != "ramp" && name != "cylinder" && name != "triangles")
        throw FieldError("unknown shape \"" + name + "\" (box, ramp, cylinder, triangles)");
    shape = std::move(name);
}

}  // namespace vx
