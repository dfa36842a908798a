// SphereCollider: shape description.
#include "SphereCollider.h"

namespace vx {

// Reports the sphere unscaled, as BulletWorld applies the scale; ShapeIs compares exactly, letting
// an unchanged collider skip a rebuild.
ColliderShape SphereCollider::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

bool SphereCollider::ShapeIs(const ColliderShape& s) const {
    return s.kind == ColliderShape::Kind::Sphere && s.center == center && s.radius == radius;
}

}  // namespace vx
