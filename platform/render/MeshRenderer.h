// MeshRenderer: a primitive shape drawn at its object's transform, in one colour.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/FieldCodec.h"
#include "platform/engine/Math.h"
#include "platform/engine/Shape.h"

namespace vx {

// The renderer draws every kind of the shared shape, under the same content names.
using MeshShape = ShapeKind;

class MeshRenderer : public Component {
public:
    MeshShape shape = MeshShape::Box;
    // Full extents in the object's local space, before its scale. Sphere: size.x is the
    // diameter; capsule and cylinder: size.x the diameter, size.y the height along local Y;
    // ramp: a wedge size.x wide, rising from 0 at -Z to size.y at +Z over size.z.
    // Without "shape" and "size" in content, kind, size and centre come from the object's Shape.
    Vector3 size{1, 1, 1};
    Vector3 center{0, 0, 0};  // local offset of the shape's centre
    Color color = Color::White();
    bool castShadows = true;

    // Local-to-world of a unit shape (extents -0.5..0.5) scaled to `size` at `center`.
    glm::mat4 ShapeMatrix() const;
};

}  // namespace vx
