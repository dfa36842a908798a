// Camera: finding the main camera and building its view and projection.
#include "Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"

namespace vx {

Camera* Camera::main(World& world) {
    Camera* best = nullptr;
    for (Camera* c : world.FindObjectsOfType<Camera>())
        if (c->CompareTag("MainCamera") && (!best || c->depth > best->depth)) best = c;
    return best;
}

glm::mat4 Camera::ViewMatrix() const {
    // Scale is left out on purpose: a scaled camera object must not squash the picture.
    const Transform& t = transform();
    glm::mat4 world = glm::translate(glm::mat4(1), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    float nearPlane = std::max(nearClipPlane, 0.001f);
    float farPlane = std::max(farClipPlane, nearPlane + 0.001f);
    float fov = math::Clamp(fieldOfView, 1.0f, 179.0f);
    return glm::perspectiveLH_NO(glm::radians(fov), std::max(aspect, 0.0001f), nearPlane, farPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& point, float aspect) const {
    glm::vec4 view = ViewMatrix() * glm::vec4(point, 1);
    glm::vec4 clip = ProjectionMatrix(aspect) * view;
    if (std::abs(clip.w) < 1e-6f) return {0.5f, 0.5f, view.z};
    glm::vec3 ndc = glm::vec3(clip) / clip.w;
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, view.z};
}

}  // namespace vx
