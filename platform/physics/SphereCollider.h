// SphereCollider: a sphere of `radius` around `center`.
#pragma once

#include "Collider.h"

namespace vx {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;  // units

    ColliderShape Shape() const override;
    bool ShapeIs(const ColliderShape& s) const override;
};

}  // namespace vx
