// Collider: the base of every collider component; it joins the physics world while enabled.
#pragma once

#include <cstdint>

#include "ColliderShape.h"
#include "PhysicsTypes.h"
#include "platform/engine/Component.h"

namespace vx {

class Physics;
namespace detail {
class BulletWorld;
}

class Collider : public Component {
public:
    bool isTrigger = false;  // reports overlaps, never blocks
    Vector3 center{0};       // shape centre in the object's local units

    // The geometry the physics world, the navigation mesh and the renderer use.
    virtual ColliderShape Shape() const = 0;
    // Whether Shape() would give `s`, a shape it gave before, without building it: the physics
    // world asks this of every collider before each step, and almost all of them stand as they
    // were. As `s` came from Shape(), only the fields this kind fills need comparing.
    virtual bool ShapeIs(const ColliderShape& s) const { return Shape() == s; }

    // The body this collider moves with: on its own object or an ancestor.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the collider.
    Bounds bounds() const;
    Vector3 ClosestPointOnBounds(const Vector3& point) const;
    // The shape in world units, as triangles (navigation, debug drawing).
    void AppendWorldTriangles(std::vector<Vector3>& vertices, std::vector<int>& indices) const;
    // Object-to-world transform without scale problems: position, rotation, lossy scale.
    glm::mat4 ShapeToWorld() const;

    void OnEnable() override;
    void OnDisable() override;

    // The physics world's slot for this collider; 0 while outside the world.
    uint32_t physicsSlot() const { return slot_; }

private:
    friend class detail::BulletWorld;
    uint32_t slot_ = 0;
};

}  // namespace vx
