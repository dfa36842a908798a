// BoxCollider: shape description.
#include "BoxCollider.h"

namespace vx {

// Describes the box as a ColliderShape, and tells by exact comparison whether a given description
// still matches the current fields.
ColliderShape BoxCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center;
    s.size = size;
    return s;
}

bool BoxCollider::ShapeIs(const ColliderShape& s) const {
    return s.kind == ColliderShape::Kind::Box && s.center == center && s.size == size;
}

}  // namespace vx
