// ColliderShapes: collider outlines drawn for objects that carry no MeshRenderer.
#include <glm/gtc/matrix_transform.hpp>

#include "SceneCollector.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"

namespace vx {
namespace {

// Greys, so collider stand-ins read as untextured level geometry; triggers stay invisible.
const glm::vec4 kColliderColor{0.62f, 0.62f, 0.6f, 1};

glm::mat4 Scaled(const glm::mat4& frame, const Vector3& center, const Vector3& size) {
    return frame * glm::translate(glm::mat4(1), center) * glm::scale(glm::mat4(1), size);
}

}  // namespace

void AddColliderShapes(GameObject& object, std::vector<DrawItem>& out) {
    auto colliders = object.GetComponents<Collider>();
    if (colliders.empty()) return;
    // A figure drawn by its own parts (a character's body) would vanish inside a stand-in.
    for (Transform* child : object.transform().children())
        if (child->gameObject().GetComponentInChildren<MeshRenderer>(true)) return;
    for (Collider* c : colliders) {
        if (!c->enabled() || c->isTrigger) continue;
        ColliderShape s = c->Shape();
        if (!s.Problem().empty()) continue;
        glm::mat4 frame = c->ShapeToWorld();
        switch (s.kind) {
            case ColliderShape::Kind::Box:
                out.push_back({UnitMesh::Box, Scaled(frame, s.center, s.size), kColliderColor});
                break;
            case ColliderShape::Kind::Ramp:
                out.push_back({UnitMesh::Ramp, Scaled(frame, s.center, s.size), kColliderColor});
                break;
            case ColliderShape::Kind::Cylinder:
                out.push_back({UnitMesh::Cylinder,
                               Scaled(frame, s.center, {s.size.x, s.size.y, s.size.x}),
                               kColliderColor});
                break;
            case ColliderShape::Kind::Sphere:
                out.push_back({UnitMesh::Sphere, Scaled(frame, s.center, Vector3(s.radius * 2)),
                               kColliderColor});
                break;
            case ColliderShape::Kind::Capsule: {
                // Turn the capsule's axis onto local Y, where the capsule parts are built.
                glm::mat4 axis(1);
                if (s.direction == 0)
                    axis = glm::rotate(glm::mat4(1), glm::radians(90.0f), {0, 0, 1});
                if (s.direction == 2)
                    axis = glm::rotate(glm::mat4(1), glm::radians(90.0f), {1, 0, 0});
                glm::mat4 f = frame * glm::translate(glm::mat4(1), s.center) * axis;
                SceneCollector::AddCapsule(f, s.radius * 2, s.height, kColliderColor, true, out);
                break;
            }
            case ColliderShape::Kind::Triangles:
                break;  // level meshes carry their own renderer
        }
    }
}

}  // namespace vx
