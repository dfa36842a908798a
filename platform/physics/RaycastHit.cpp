// RaycastHit: shortcuts from the hit collider to its body, object and transform.
#include "RaycastHit.h"

#include "Collider.h"
#include "Rigidbody.h"
#include "platform/engine/GameObject.h"

namespace vx {

Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}
GameObject* RaycastHit::gameObject() const {
    return collider ? &collider->gameObject() : nullptr;
}
Transform* RaycastHit::transform() const {
    return collider ? &collider->transform() : nullptr;
}

}  // namespace vx
