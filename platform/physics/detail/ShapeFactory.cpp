// ShapeFactory: Bullet shapes from collider shape descriptions.
#include <algorithm>

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include "BulletWorld.h"

namespace vx::detail {

namespace {

std::unique_ptr<btCollisionShape> MakeCapsule(const ColliderShape& s) {
    // s.height is measured end to end, while Bullet wants only the part between the cap centres.
    // Height 2 with radius 0.5 gives 1; height 0.8 would give -0.2 and is held at 0, which leaves
    // a sphere.
    float mid = std::max(0.0f, s.height - 2 * s.radius);
    switch (s.direction) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(s.radius, mid);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(s.radius, mid);
        default:
            return std::make_unique<btCapsuleShape>(s.radius, mid);
    }
}

// A wedge of six points: four bottom corners and a top edge at +z, so the slope rises from -z to
// +z. Size (2,1,4) puts the bottom at y -0.5 and the top edge at y 0.5, z 2.
std::unique_ptr<btCollisionShape> MakeRamp(const ColliderShape& s) {
    Vector3 h = s.size * 0.5f;
    auto hull = std::make_unique<btConvexHullShape>();
    for (float x : {-h.x, h.x}) {
        hull->addPoint(btVector3(x, -h.y, -h.z), false);
        hull->addPoint(btVector3(x, -h.y, h.z), false);
        hull->addPoint(btVector3(x, h.y, h.z), false);
    }
    // Hull margins sit outside the points; keep the surface where the content put it.
    hull->setMargin(0.002f);
    // The points were added with false, which puts off the bounds until here. It must follow
    // setMargin, because the bounds include the margin.
    hull->recalcLocalAabb();
    return hull;
}

std::unique_ptr<btCollisionShape> MakeTriangles(const ColliderShape& s, bool dynamic,
                                                std::unique_ptr<btTriangleMesh>& mesh) {
    if (dynamic) {
        // A moving triangle soup has no inside; its hull is what a body can collide as.
        auto hull = std::make_unique<btConvexHullShape>();
        for (auto& v : s.vertices) hull->addPoint(ToBt(v), false);
        hull->setMargin(0.002f);
        hull->recalcLocalAabb();
        return hull;
    }
    // The Bullet shape only points at this mesh, so the caller must keep it alive as long as the
    // shape. The dynamic path leaves it untouched.
    mesh = std::make_unique<btTriangleMesh>();
    // One or two leftover indices are ignored: 7 indices make two triangles.
    for (size_t i = 0; i + 2 < s.triangles.size(); i += 3)
        mesh->addTriangle(ToBt(s.vertices[s.triangles[i]]), ToBt(s.vertices[s.triangles[i + 1]]),
                          ToBt(s.vertices[s.triangles[i + 2]]));
    return std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
}

}  // namespace

std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s, bool dynamic,
                                            std::unique_ptr<btTriangleMesh>& mesh) {
    using K = ColliderShape::Kind;
    switch (s.kind) {
        case K::Box: {
            Vector3 h = s.size * 0.5f;
            auto box = std::make_unique<btBoxShape>(ToBt(h));
            // The default margin would round off small boxes.
            box->setMargin(std::min(0.04f, 0.25f * std::min({h.x, h.y, h.z})));
            return box;
        }
        case K::Sphere:
            return std::make_unique<btSphereShape>(s.radius);
        case K::Capsule:
            return MakeCapsule(s);
        case K::Cylinder: {
            Vector3 h = s.size * 0.5f;
            auto cyl = std::make_unique<btCylinderShape>(ToBt(h));
            cyl->setMargin(std::min(0.04f, 0.25f * std::min({h.x, h.y, h.z})));
            return cyl;
        }
        case K::Ramp:
            return MakeRamp(s);
        case K::Triangles:
            return MakeTriangles(s, dynamic, mesh);
    }
    // Reached only when kind holds none of the listed values, so callers get null for it.
    return nullptr;
}

}  // namespace vx::detail
