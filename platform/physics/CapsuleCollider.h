// CapsuleCollider: a capsule around `center` along one local axis.
#pragma once

#include "Collider.h"

namespace vx {

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;  // units
    float height = 2.0f;  // end to end, caps included, units
    int direction = 1;    // axis: 0 x, 1 y, 2 z

    ColliderShape Shape() const override;
    bool ShapeIs(const ColliderShape& s) const override;
};

}  // namespace vx
