// MeshRenderer: a primitive shape drawn at its object's transform, in one colour.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/FieldCodec.h"
#include "platform/engine/Math.h"
#include "platform/engine/Shape.h"

namespace vx {

// The renderer draws every kind of the shared shape, under the same content names.
using MeshShape = ShapeKind;

// The surface pattern the renderer lays over the colour, in world space.
enum class SurfaceMaterial {
    Plain = 0, Grass, Tiles, Brick, Concrete, Planks, Stone, Metal, Water, Sand, Sandbag
};

template <>
struct EnumNames<SurfaceMaterial> {
    static constexpr std::array<std::pair<SurfaceMaterial, std::string_view>, 11> values{
        {{SurfaceMaterial::Plain, "plain"},
         {SurfaceMaterial::Grass, "grass"},
         {SurfaceMaterial::Tiles, "tiles"},
         {SurfaceMaterial::Brick, "brick"},
         {SurfaceMaterial::Concrete, "concrete"},
         {SurfaceMaterial::Planks, "planks"},
         {SurfaceMaterial::Stone, "stone"},
         {SurfaceMaterial::Metal, "metal"},
         {SurfaceMaterial::Water, "water"},
         {SurfaceMaterial::Sand, "sand"},
         {SurfaceMaterial::Sandbag, "sandbag"}}};
};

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
    SurfaceMaterial material = SurfaceMaterial::Plain;
    bool castShadows = true;

    // Local-to-world of a unit shape (extents -0.5..0.5) scaled to `size` at `center`.
    glm::mat4 ShapeMatrix() const;
};

}  // namespace vx
