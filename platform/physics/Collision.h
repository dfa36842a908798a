// Collision: what OnCollisionEnter / OnCollisionExit tell a component about the other object.
#pragma once

#include <vector>

#include "platform/engine/Math.h"

namespace vx {

class Collider;
class Rigidbody;
class GameObject;

struct ContactPoint {
    Vector3 point{0};
    Vector3 normal{0};  // points from the other collider toward the receiver
    float separation = 0;
};

struct Collision {
    Vector3 relativeVelocity{0};  // the other's velocity minus the receiver's
    std::vector<ContactPoint> contacts;
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // its rigid body, if any
    GameObject* gameObject = nullptr;
};

}  // namespace vx
