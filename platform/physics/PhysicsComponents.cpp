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
#include "platform/engine/ContentError.h"
#include "platform/engine/Shape.h"

namespace vx {

// Binds the physics components to the names and fields that content files use. Colliders go
// through one helper that adds their common fields and returns the binder for chaining. Four of
// them also accept the object's Shape through a Take function, which first checks the kind with
// Expect(), then copies the dimensions and finally the centre. A kind that does not fit throws a
// FieldError before the component is touched.
template <class T>
static ComponentBinder<T> RegisterCollider(ComponentRegistry& r, const char* name) {
    auto b = r.Register<T>(name);
    b.Field("isTrigger", &T::isTrigger).Field("center", &T::center);
    return b;
}

// A collider taking the object's Shape must be able to be that kind.
static void Expect(const Shape& s, std::initializer_list<ShapeKind> kinds, const char* instead) {
    for (ShapeKind k : kinds)
        if (s.kind == k) return;
    throw FieldError("cannot take a " + std::string(ShapeKindName(s.kind)) + " Shape; " + instead);
}

// With keepCenter set, the collider's own centre stays and only the dimensions come from the
// Shape.
static void TakeCenter(Collider& c, const Shape& s, bool keepCenter) {
    if (!keepCenter) c.center = s.center();
}

static void TakeBox(BoxCollider& c, const Shape& s, bool keepCenter) {
    Expect(s, {ShapeKind::Box}, "use a MeshCollider, SphereCollider or CapsuleCollider");
    c.size = s.size();
    TakeCenter(c, s, keepCenter);
}

static void TakeSphere(SphereCollider& c, const Shape& s, bool keepCenter) {
    Expect(s, {ShapeKind::Sphere}, "a SphereCollider is a sphere");
    // Only x is read, as the diameter: a size of 3 gives radius 1.5.
    c.radius = s.size().x * 0.5f;
    TakeCenter(c, s, keepCenter);
}

static void TakeCapsule(CapsuleCollider& c, const Shape& s, bool keepCenter) {
    Expect(s, {ShapeKind::Capsule}, "a CapsuleCollider is a capsule");
    c.radius = s.size().x * 0.5f;
    // Taken end to end with the caps included, as ColliderShape expects: size (1, 2, 1) gives
    // radius 0.5 and height 2. The direction is then set to y, the axis this height was read from.
    c.height = s.size().y;
    c.direction = 1;
    TakeCenter(c, s, keepCenter);
}

static void TakeMesh(MeshCollider& c, const Shape& s, bool keepCenter) {
    Expect(s, {ShapeKind::Box, ShapeKind::Ramp, ShapeKind::Cylinder},
           "use a SphereCollider or CapsuleCollider");
    // Relies on ShapeKindName() giving exactly the names SetShapeName() accepts; any other
    // spelling throws.
    c.SetShapeName(std::string(ShapeKindName(s.kind)));
    c.size = s.size();
    TakeCenter(c, s, keepCenter);
}

// The strings are what content files spell out, so renaming one breaks the files that use it, even
// if the C++ member keeps its name.
void RegisterPhysicsComponents(ComponentRegistry& r) {
    RegisterCollider<BoxCollider>(r, "BoxCollider")
        .Field("size", &BoxCollider::size)
        .TakesShape({"size"}, true, TakeBox);
    RegisterCollider<SphereCollider>(r, "SphereCollider")
        .Field("radius", &SphereCollider::radius)
        .TakesShape({"radius"}, true, TakeSphere);
    RegisterCollider<CapsuleCollider>(r, "CapsuleCollider")
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction)
        .TakesShape({"radius", "height", "direction"}, true, TakeCapsule);
    // A Property rather than a Field, so a loaded name passes the check in SetShapeName(). The
    // vertex lists are named in TakesShape although TakeMesh leaves them alone, as the kinds it
    // accepts do not use them.
    RegisterCollider<MeshCollider>(r, "MeshCollider")
        .Property("shape", &MeshCollider::shapeName, &MeshCollider::SetShapeName)
        .Field("size", &MeshCollider::size)
        .Field("vertices", &MeshCollider::vertices)
        .Field("triangles", &MeshCollider::triangles)
        .TakesShape({"shape", "size", "vertices", "triangles"}, true, TakeMesh);
    // Has no TakesShape, so its capsule comes from its own fields.
    RegisterCollider<CharacterController>(r, "CharacterController")
        .Field("radius", &CharacterController::radius)
        .Field("height", &CharacterController::height)
        .Field("slopeLimit", &CharacterController::slopeLimit)
        .Field("stepOffset", &CharacterController::stepOffset)
        .Field("skinWidth", &CharacterController::skinWidth)
        .Field("minMoveDistance", &CharacterController::minMoveDistance);
    // Registered directly, since the collider helper would bind isTrigger and center.
    r.Register<Rigidbody>("Rigidbody")
        .Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic);
    // phase is read once, in Start(), while offset and period count on every step. With period 4,
    // phase 2 begins at the far end; a period of 0 or less holds the platform at its start.
    r.Register<MovingPlatform>("MovingPlatform")
        .Field("offset", &MovingPlatform::offset)
        .Field("period", &MovingPlatform::period)
        .Field("phase", &MovingPlatform::phase);
}

}  // namespace vx
