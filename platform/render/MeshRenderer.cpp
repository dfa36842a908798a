// MeshRenderer: where its unit shape sits in the world.
#include "MeshRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Transform.h"

namespace vx {

glm::mat4 MeshRenderer::ShapeMatrix() const {
    glm::vec3 extents = size;
    // Round shapes take their diameter from x; keep them round whatever z says.
    if (shape == MeshShape::Sphere) extents = glm::vec3(size.x);
    if (shape == MeshShape::Capsule || shape == MeshShape::Cylinder) extents.z = size.x;
    glm::mat4 local = glm::translate(glm::mat4(1), center) * glm::scale(glm::mat4(1), extents);
    return transform().localToWorldMatrix() * local;
}

}  // namespace vx
