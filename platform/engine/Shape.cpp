// Shape: checked extents and the content name of the shared shape.
#include "Shape.h"

#include <cmath>

#include <fmt/format.h>

#include "ComponentRegistry.h"

namespace vx {

std::string_view ShapeKindName(ShapeKind kind) {
    for (auto& [k, name] : EnumNames<ShapeKind>::values)
        if (k == kind) return name;
    // Reached only by a value cast from outside the enum.
    return "unknown";
}

void Shape::SetSize(Vector3 size) {
    // NaN passes every `<= 0` test, so finiteness is checked on its own; a refused size leaves the
    // old one in place.
    if (!math::Finite(size) || size.x <= 0 || size.y <= 0 || size.z <= 0)
        throw FieldError(
            fmt::format("size [{}, {}, {}] must be finite and positive", size.x, size.y, size.z));
    size_ = size;
}

void Shape::SetCenter(Vector3 center) {
    if (!math::Finite(center)) throw FieldError("center must be finite");
    center_ = center;
}

void RegisterShapeComponent(ComponentRegistry& registry) {
    // Size and center are registered with their setters, so they carry the checks above, while any
    // kind is taken as it is.
    registry.Register<Shape>("Shape")
        .Field("kind", &Shape::kind)
        .Property("size", &Shape::size, &Shape::SetSize)
        .Property("center", &Shape::center, &Shape::SetCenter);
}

}  // namespace vx
