// Bounds: containment, closest points and growth.
#include "Bounds.h"

#include <glm/common.hpp>

namespace vx {

// Tests, clamps to and grows a box through its two corners; points on a face count as inside.
bool Bounds::Contains(const Vector3& p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

Vector3 Bounds::ClosestPoint(const Vector3& p) const {
    return glm::clamp(p, min(), max());
}

void Bounds::Encapsulate(const Vector3& p) {
    Vector3 lo = glm::min(min(), p), hi = glm::max(max(), p);
    // On one axis, center 0, extents 1 and p 3 give corners -1 and 3, so center 1, extents 2.
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

}  // namespace vx
