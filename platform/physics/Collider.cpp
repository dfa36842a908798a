// Collider: joining and leaving the physics world, bounds and world triangles.
#include "Collider.h"

#include <glm/gtc/matrix_transform.hpp>

#include "Physics.h"
#include "Rigidbody.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace vx {

// Brings a collider into the physics world while it is enabled, and turns its local shape into
// world-space boxes and triangles. The geometry calls ask Shape() anew and carry it through
// ShapeToWorld(), so they follow the current pose and fields. Without a Physics subsystem,
// enabling only logs a warning.
void Collider::OnEnable() {
    if (auto* p = GetWorld().GetSubsystem<Physics>())
        p->Register(*this);
    else
        GetWorld().log().Warningf("{} on '{}': this World has no physics", Type().name,
                                  gameObject().name());
}

void Collider::OnDisable() {
    if (auto* p = GetWorld().GetSubsystem<Physics>()) p->Unregister(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    return GetComponentInParent<Rigidbody>();
}

glm::mat4 Collider::ShapeToWorld() const {
    const Transform& t = transform();
    glm::mat4 m = glm::translate(glm::mat4(1), t.position()) * glm::mat4_cast(t.rotation());
    return glm::scale(m, t.lossyScale());
}

Bounds Collider::bounds() const {
    ColliderShape s = Shape();
    Vector3 lo, hi;
    s.LocalBox(lo, hi);
    glm::mat4 m = ShapeToWorld();
    // Starts at a real corner, as starting at the origin could stretch the box. Rotation can make
    // any corner the outermost: a unit cube turned 45 degrees about y spans about 1.41 in x.
    Bounds b{Vector3(m * glm::vec4(lo, 1)), Vector3(0)};
    for (int i = 0; i < 8; ++i)
        b.Encapsulate(Vector3(
            m * glm::vec4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1)));
    return b;
}

Vector3 Collider::ClosestPointOnBounds(const Vector3& point) const {
    return bounds().ClosestPoint(point);
}

void Collider::AppendWorldTriangles(std::vector<Vector3>& vertices,
                                    std::vector<int>& indices) const {
    ColliderShape s = Shape();
    // An unusable shape leaves both lists untouched.
    if (!s.Problem().empty()) return;
    s.AppendTriangles(ShapeToWorld(), vertices, indices);
}

}  // namespace vx
