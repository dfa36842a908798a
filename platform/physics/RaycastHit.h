// RaycastHit: one hit of a ray or shape cast.
#pragma once

#include "platform/engine/Math.h"

namespace vx {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// Pointers stay valid for the rest of the frame, since destruction waits for the frame end.
struct RaycastHit {
    Vector3 point{0};
    Vector3 normal{0};
    float distance = 0;
    Collider* collider = nullptr;

    Rigidbody* rigidbody() const;
    GameObject* gameObject() const;
    Transform* transform() const;
};

}  // namespace vx
