// Bounds: an axis-aligned box in world units.
#pragma once

#include "platform/engine/Math.h"

namespace vx {

struct Bounds {
    Vector3 center{0};
    Vector3 extents{0};  // half the size
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }
    bool Contains(const Vector3& p) const;
    Vector3 ClosestPoint(const Vector3& p) const;
    void Encapsulate(const Vector3& p);
};

}  // namespace vx
