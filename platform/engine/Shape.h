// Shape: an object's geometry written once; its collider and renderer take it from here, and the
// navigation mesh follows the colliders.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "Component.h"
#include "FieldCodec.h"
#include "Math.h"

namespace vx {

class ComponentRegistry;

enum class ShapeKind { Box = 0, Sphere = 1, Capsule = 2, Cylinder = 3, Ramp = 4 };

template <>
struct EnumNames<ShapeKind> {
    static constexpr std::array<std::pair<ShapeKind, std::string_view>, 5> values{
        {{ShapeKind::Box, "box"},
         {ShapeKind::Sphere, "sphere"},
         {ShapeKind::Capsule, "capsule"},
         {ShapeKind::Cylinder, "cylinder"},
         {ShapeKind::Ramp, "ramp"}}};
};

// The content name of a kind ("box", "ramp", ...).
std::string_view ShapeKindName(ShapeKind kind);

// Content: {"type": "Shape", "kind": "ramp", "size": [4, 2, 8], "center": [0, 0, 0]}.
// Sizes are full extents in metres, before the object's scale. Sphere: size.x is the diameter;
// capsule and cylinder: size.x the diameter, size.y the height along local Y; ramp: a wedge
// size.x wide, rising from 0 at -Z to size.y at +Z over size.z.
class Shape : public Component {
public:
    ShapeKind kind = ShapeKind::Box;

    Vector3 size() const { return size_; }
    Vector3 center() const { return center_; }
    // Refuse what no collider could build: zero, negative or non-finite extents.
    void SetSize(Vector3 size);
    void SetCenter(Vector3 center);

private:
    Vector3 size_{1, 1, 1};
    Vector3 center_{0, 0, 0};
};

void RegisterShapeComponent(ComponentRegistry& registry);

}  // namespace vx
