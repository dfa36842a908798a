// ControllerColliderHit: one contact of a CharacterController::Move, reported to the components
// on the controller's object so the game can push bodies or read the ground.
#pragma once

#include "platform/engine/Math.h"

namespace vx {

class CharacterController;
class Collider;
class Rigidbody;
class GameObject;

struct ControllerColliderHit {
    Vector3 point{0};
    Vector3 normal{0};         // surface normal, pointing toward the controller
    Vector3 moveDirection{0};  // unit direction of the move that made the contact
    float moveLength = 0;      // units travelled in that move
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the touched collider's body, if any
    GameObject* gameObject = nullptr;
    CharacterController* controller = nullptr;
};

}  // namespace vx
