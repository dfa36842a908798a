// PhysicsComponents: the physics components content files may name, with their fields.
#include "BoxCollider.h"
#include "CapsuleCollider.h"
#include "CharacterController.h"
#include "MeshCollider.h"
#include "MovingPlatform.h"
#include "Physics.h"
#include "Rigidbody.h"
#include "SphereCollider.h"
#include "platform/engine/ComponentRegistry.h"

namespace vx {

template <class T>
static ComponentBinder<T> RegisterCollider(ComponentRegistry& r, const char* name) {
    auto b = r.Register<T>(name);
    b.Field("isTrigger", &T::isTrigger).Field("center", &T::center);
    return b;
}

void RegisterPhysicsComponents(ComponentRegistry& r) {
    RegisterCollider<BoxCollider>(r, "BoxCollider").Field("size", &BoxCollider::size);
    RegisterCollider<SphereCollider>(r, "SphereCollider").Field("radius", &SphereCollider::radius);
    RegisterCollider<CapsuleCollider>(r, "CapsuleCollider")
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
    RegisterCollider<MeshCollider>(r, "MeshCollider")
        .Property("shape", &MeshCollider::shapeName, &MeshCollider::SetShapeName)
        .Field("size", &MeshCollider::size)
        .Field("vertices", &MeshCollider::vertices)
        .Field("triangles", &MeshCollider::triangles);
    RegisterCollider<CharacterController>(r, "CharacterController")
        .Field("radius", &CharacterController::radius)
        .Field("height", &CharacterController::height)
        .Field("slopeLimit", &CharacterController::slopeLimit)
        .Field("stepOffset", &CharacterController::stepOffset)
        .Field("skinWidth", &CharacterController::skinWidth)
        .Field("minMoveDistance", &CharacterController::minMoveDistance);
    r.Register<Rigidbody>("Rigidbody")
        .Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic);
    r.Register<MovingPlatform>("MovingPlatform")
        .Field("offset", &MovingPlatform::offset)
        .Field("period", &MovingPlatform::period)
        .Field("phase", &MovingPlatform::phase);
}

}  // namespace vx
