// BoxCollider: a box of `size` around `center`.
#pragma once

#include "Collider.h"

namespace vx {

class BoxCollider : public Collider {
public:
    Vector3 size{1};  // full extents, units

    ColliderShape Shape() const override;
    bool ShapeIs(const ColliderShape& s) const override;
};

}  // namespace vx
