// CapsuleCollider: shape description.
#include "CapsuleCollider.h"

namespace vx {

// Describes the capsule as a ColliderShape and checks a description against the current fields;
// both methods must cover the same fields, or changes go unnoticed.
ColliderShape CapsuleCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}

bool CapsuleCollider::ShapeIs(const ColliderShape& s) const {
    return s.kind == ColliderShape::Kind::Capsule && s.center == center && s.radius == radius &&
           s.height == height && s.direction == direction;
}

}  // namespace vx
