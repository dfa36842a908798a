// Camera: the view a scene is drawn from, and the projection maths the renderer and tests share.
#pragma once

#include <glm/mat4x4.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace vx {

class World;

class Camera : public Component {
public:
    float fieldOfView = 60;      // vertical, degrees
    float nearClipPlane = 0.3f;  // metres
    float farClipPlane = 1000;   // metres
    float depth = 0;             // cameras draw from low to high depth

    // The enabled camera on an active object tagged "MainCamera" with the highest depth, or null.
    static Camera* main(World& world);

    // World to camera space; the camera looks along its +Z, as every object does.
    glm::mat4 ViewMatrix() const;
    // Camera space to clip space for a viewport of this width / height.
    glm::mat4 ProjectionMatrix(float aspect) const;
    // A world point to viewport coordinates: x, y in 0..1 from the bottom left, z the distance.
    Vector3 WorldToViewportPoint(const Vector3& point, float aspect) const;
};

}  // namespace vx
