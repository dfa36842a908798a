// SceneCollector: reading MeshRenderers (or colliders) into draw items.
#include "SceneCollector.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/render/MeshRenderer.h"

namespace vx {
namespace {

// Flattens a World into one vector of unit meshes, each with its own model matrix. Collect walks
// the active objects and hands their enabled renderers to AddRenderer, which appends one item for
// a simple shape and goes through AddCapsule for a capsule. Objects without a MeshRenderer go to
// AddColliderShapes instead.
glm::vec4 ToVec(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

void AddRenderer(const MeshRenderer& r, std::vector<DrawItem>& out) {
    // Nothing to see, and drawn it would still hide what lies behind it from the depth test.
    if (r.color.a <= 0) return;
    glm::vec4 color = ToVec(r.color);
    // A capsule appends two or three items, so the start is kept to give the material to all of
    // them below.
    size_t first = out.size();
    switch (r.shape) {
        case MeshShape::Box:
            out.push_back({UnitMesh::Box, r.ShapeMatrix(), color, r.castShadows});
            break;
        case MeshShape::Sphere:
            out.push_back({UnitMesh::Sphere, r.ShapeMatrix(), color, r.castShadows});
            break;
        case MeshShape::Cylinder:
            out.push_back({UnitMesh::Cylinder, r.ShapeMatrix(), color, r.castShadows});
            break;
        case MeshShape::Ramp:
            out.push_back({UnitMesh::Ramp, r.ShapeMatrix(), color, r.castShadows});
            break;
        case MeshShape::Capsule: {
            glm::mat4 frame =
                r.transform().localToWorldMatrix() * glm::translate(glm::mat4(1), r.center);
            SceneCollector::AddCapsule(frame, r.size.x, r.size.y, color, r.castShadows, out);
            break;
        }
    }
    for (size_t i = first; i < out.size(); ++i) out[i].material = static_cast<int>(r.material);
}

}  // namespace

void SceneCollector::AddCapsule(const glm::mat4& frame, float diameter, float height,
                                glm::vec4 color, bool shadows, std::vector<DrawItem>& out) {
    // The two caps alone are one diameter tall, so a smaller height is raised to that and only the
    // spheres are drawn. Height 3 and diameter 1 give a body of 2 with caps centred at y -1 and
    // +1.
    height = std::max(height, diameter);
    float body = height - diameter;
    float capOffset = body * 0.5f;
    if (body > 0)
        out.push_back({UnitMesh::Cylinder,
                       frame * glm::scale(glm::mat4(1), glm::vec3(diameter, body, diameter)), color,
                       shadows});
    for (float sign : {-1.0f, 1.0f})
        out.push_back({UnitMesh::Sphere,
                       frame * glm::translate(glm::mat4(1), glm::vec3(0, sign * capOffset, 0)) *
                           glm::scale(glm::mat4(1), glm::vec3(diameter)),
                       color, shadows});
}

std::vector<DrawItem> SceneCollector::Collect(World& world) {
    std::vector<DrawItem> out;
    world.ForEachObject([&](GameObject& go) {
        if (!go.activeInHierarchy()) return;
        bool hasRenderer = false;
        for (MeshRenderer* r : go.GetComponents<MeshRenderer>()) {
            // Set before the enabled test, so switching a renderer off hides the object rather
            // than bringing up its colliders.
            hasRenderer = true;
            if (r->enabled() && !r->IsDestroying()) AddRenderer(*r, out);
        }
        if (!hasRenderer) AddColliderShapes(go, out);
    });
    return out;
}

}  // namespace vx
