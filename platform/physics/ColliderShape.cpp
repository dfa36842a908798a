// ColliderShape: validation, triangles and local boxes of the primitive shapes.
#include "ColliderShape.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace vx {

namespace {

// Checks a shape's numbers, finds its local box and turns it into triangles. LocalBox() and
// AppendTriangles() do not validate, so a caller that needs a usable shape asks Problem() first.
// AppendTriangles() collects points and indices in local lists, then moves the points through the
// matrix and appends both to the caller's lists. The helpers' point numbering and the face indices
// depend on each other and must change together.
bool Positive(const Vector3& v) {
    return math::Finite(v) && v.x > 0 && v.y > 0 && v.z > 0;
}

// Splits the quad along its a-c diagonal into a,b,c and a,c,d, so both halves keep the winding of
// the four corners.
void AddQuad(std::vector<int>& idx, int base, int a, int b, int c, int d) {
    for (int i : {a, b, c, a, c, d}) idx.push_back(base + i);
}

// The bits of i pick the corner: 1 for x, 2 for y, 4 for z, so corner 5 is (hi.x, lo.y, hi.z).
// BoxFaces and the ramp rely on this numbering.
void BoxCorners(const Vector3& lo, const Vector3& hi, std::vector<Vector3>& pts) {
    for (int i = 0; i < 8; ++i)
        pts.push_back({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
}

// Faces wound so that the right-handed cross product of their edges points outward.
void BoxFaces(std::vector<int>& idx, int base) {
    AddQuad(idx, base, 0, 2, 3, 1);  // -z
    AddQuad(idx, base, 4, 5, 7, 6);  // +z
    AddQuad(idx, base, 0, 4, 6, 2);  // -x
    AddQuad(idx, base, 1, 3, 7, 5);  // +x
    AddQuad(idx, base, 0, 1, 5, 4);  // -y
    AddQuad(idx, base, 2, 6, 7, 3);  // +y
}

// y is an offset from c, not an absolute height. Points run from +x toward +z and the first is not
// repeated at the end, so the caller wraps its index.
void Ring(std::vector<Vector3>& pts, float r, float y, int n, const Vector3& c) {
    for (int i = 0; i < n; ++i) {
        float a = 2 * 3.14159265f * i / n;
        pts.push_back(c + Vector3(r * std::cos(a), y, r * std::sin(a)));
    }
}

}  // namespace

std::string ColliderShape::Problem() const {
    // Goes first because MeshCollider gives an unknown name the Triangles kind, which would
    // otherwise be reported as missing indices.
    if (!invalid.empty()) return invalid;
    if (!math::Finite(center)) return "centre is not finite";
    switch (kind) {
        case Kind::Box:
        case Kind::Cylinder:
        case Kind::Ramp:
            if (!Positive(size))
                return fmt::format("size ({}, {}, {}) must be positive", size.x, size.y, size.z);
            return {};
        case Kind::Sphere:
            if (!(std::isfinite(radius) && radius > 0))
                return fmt::format("radius {} must be positive", radius);
            return {};
        case Kind::Capsule:
            if (!(std::isfinite(radius) && radius > 0))
                return fmt::format("radius {} must be positive", radius);
            if (!(std::isfinite(height) && height > 0))
                return fmt::format("height {} must be positive", height);
            if (direction < 0 || direction > 2)
                return fmt::format("direction {} is not 0, 1 or 2", direction);
            return {};
        case Kind::Triangles:
            if (triangles.empty() || triangles.size() % 3 != 0)
                return "needs three indices per triangle";
            // The sign is tested before the cast, since -1 would become a huge size_t.
            for (int i : triangles)
                if (i < 0 || static_cast<size_t>(i) >= vertices.size())
                    return fmt::format("triangle index {} has no vertex", i);
            for (auto& v : vertices)
                if (!math::Finite(v)) return "a vertex is not finite";
            return {};
    }
    // Reached only by a value outside the enum; with no default case, compilers can warn when a
    // new Kind is not handled.
    return "unknown shape";
}

void ColliderShape::LocalBox(Vector3& lo, Vector3& hi) const {
    switch (kind) {
        case Kind::Box:
        case Kind::Ramp:
            lo = center - size * 0.5f;
            hi = center + size * 0.5f;
            return;
        case Kind::Cylinder: {
            Vector3 h = Vector3(size.x, size.y, size.x) * 0.5f;  // round: x is the diameter
            lo = center - h;
            hi = center + h;
            return;
        }
        case Kind::Sphere:
            lo = center - Vector3(radius);
            hi = center + Vector3(radius);
            return;
        case Kind::Capsule: {
            Vector3 e(radius);
            // Radius 0.5 and height 2 reach 1 along the axis; a height below the diameter gives a
            // sphere's box. The clamp keeps the index valid, because Collider::bounds() comes here
            // without asking Problem().
            e[std::clamp(direction, 0, 2)] = std::max(radius, height * 0.5f);
            lo = center - e;
            hi = center + e;
            return;
        }
        case Kind::Triangles:
            // Seeding from a vertex keeps the origin out of the box; without vertices it shrinks
            // to the centre point.
            lo = hi = vertices.empty() ? center : vertices[0];
            for (auto& v : vertices) {
                lo = glm::min(lo, v);
                hi = glm::max(hi, v);
            }
            return;
    }
}

void ColliderShape::AppendTriangles(const glm::mat4& toWorld, std::vector<Vector3>& outV,
                                    std::vector<int>& outI) const {
    std::vector<Vector3> pts;
    std::vector<int> idx;
    Vector3 lo, hi;
    LocalBox(lo, hi);
    switch (kind) {
        case Kind::Box:
        case Kind::Sphere:  // a box is close enough for walkable surfaces
            BoxCorners(lo, hi, pts);
            BoxFaces(idx, 0);
            break;
        case Kind::Ramp: {
            // The box with its top edge at -z pulled down: the surface rises toward +z.
            BoxCorners(lo, hi, pts);
            // Corners 2 and 3 land on 0 and 1, so the -z face loses its area and the +y face
            // becomes the slope. With size (1, 2, 4) around the origin it climbs from y -1 at z -2
            // to y 1 at z 2.
            pts[2].y = lo.y;  // (-x, top, -z) -> bottom
            pts[3].y = lo.y;  // (+x, top, -z) -> bottom
            BoxFaces(idx, 0);
            break;
        }
        case Kind::Cylinder:
        case Kind::Capsule: {
            const int n = 12;
            float r = kind == Kind::Cylinder ? size.x * 0.5f : radius;
            float h = kind == Kind::Cylinder ? size.y * 0.5f : height * 0.5f;
            // The bottom ring takes points 0..11 and the top ring 12..23, so n + i lies straight
            // above i.
            Ring(pts, r, -h, n, center);
            Ring(pts, r, h, n, center);
            for (int i = 0; i < n; ++i) {
                int j = (i + 1) % n;
                AddQuad(idx, 0, i, n + i, n + j, j);
                // Each cap is a fan from its ring's first point. The two steps that touch that
                // point would add empty triangles, so 10 of 12 remain. The top cap reverses the
                // order to face up.
                if (i > 0 && j > 0) {
                    for (int k : {0, i, j}) idx.push_back(k);
                    for (int k : {n, n + j, n + i}) idx.push_back(k);
                }
            }
            break;
        }
        case Kind::Triangles:
            pts = vertices;
            idx = triangles;
            break;
    }
    // Read before any point is added: with 8 points already in the list, local index 3 becomes 11.
    // This lets many colliders share one pair of lists.
    int base = static_cast<int>(outV.size());
    for (auto& p : pts) outV.push_back(Vector3(toWorld * glm::vec4(p, 1)));
    for (int i : idx) outI.push_back(base + i);
}

}  // namespace vx
