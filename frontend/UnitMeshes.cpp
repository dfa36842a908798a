// UnitMeshes: building the unit shapes' triangles.
#include "UnitMeshes.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace vx {
namespace {

// Builds the box, sphere, cylinder and ramp as plain triangle lists, three vertices to a triangle
// and none shared. Build picks the shape, and each builder passes corners, normals and an outward
// direction to Triangle, directly or through Quad. Triangle alone settles the winding, so builders
// needn't care which way round they list corners. Flat faces repeat one normal, while the sphere
// and the cylinder's side give each corner its own for smooth shading.
constexpr float kPi = 3.14159265358979f;

// Adds a triangle, flipping it if needed so its face points along `outward`.
void Triangle(std::vector<MeshVertex>& out, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 na,
              glm::vec3 nb, glm::vec3 nc, glm::vec3 outward) {
    // Screen space keeps the left-handed convention, so a face seen from outside is counter-
    // clockwise on screen exactly when its cross product points inward.
    glm::vec3 faceNormal = glm::cross(b - a, c - a);
    if (glm::dot(faceNormal, outward) > 0) {
        std::swap(b, c);
        // Normals must move with their corners, or curved shapes would be shaded with swapped
        // normals.
        std::swap(nb, nc);
    }
    out.push_back({a, na});
    out.push_back({b, nb});
    out.push_back({c, nc});
}

void Quad(std::vector<MeshVertex>& out, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d,
          glm::vec3 n) {
    // Splits along the a-c diagonal, so the corners must follow the outline in either direction; a
    // crossed order would give overlapping triangles.
    Triangle(out, a, b, c, n, n, n, n);
    Triangle(out, a, c, d, n, n, n, n);
}

}  // namespace

std::vector<MeshVertex> UnitMeshes::Build(UnitMesh mesh) {
    switch (mesh) {
        case UnitMesh::Box:
            return Box();
        case UnitMesh::Sphere:
            return Sphere(20, 12);
        case UnitMesh::Cylinder:
            return Cylinder(20);
        case UnitMesh::Ramp:
            return Ramp();
    }
    return {};
}

std::vector<MeshVertex> UnitMeshes::Box() {
    std::vector<MeshVertex> out;
    for (int axis = 0; axis < 3; ++axis)
        for (float s : {-0.5f, 0.5f}) {
            // For axis 1 and s = 0.5, n is +Y, u runs along Z, v along X, and the face centre is
            // (0, 0.5, 0).
            glm::vec3 n(0), u(0), v(0);
            n[axis] = s * 2;
            u[(axis + 1) % 3] = 0.5f;
            v[(axis + 2) % 3] = 0.5f;
            glm::vec3 c = n * 0.5f;
            Quad(out, c - u - v, c + u - v, c + u + v, c - u + v, n);
        }
    return out;
}

std::vector<MeshVertex> UnitMeshes::Sphere(int slices, int stacks) {
    std::vector<MeshVertex> out;
    auto point = [&](int i, int j) {
        // theta runs from the +Y pole down to -Y. The result has length 1, so it serves as the
        // normal, and half of it as the position.
        float theta = kPi * j / stacks, phi = 2 * kPi * i / slices;
        return glm::vec3(std::sin(theta) * std::cos(phi), std::cos(theta),
                         std::sin(theta) * std::sin(phi));
    };
    for (int j = 0; j < stacks; ++j)
        for (int i = 0; i < slices; ++i) {
            glm::vec3 a = point(i, j), b = point(i + 1, j), c = point(i + 1, j + 1),
                      d = point(i, j + 1);
            glm::vec3 mid = glm::normalize(a + b + c + d + glm::vec3(1e-6f));
            // At the poles two corners of the patch coincide, so the triangle without area is left
            // out. With 20 slices and 12 stacks that leaves 440 triangles.
            if (j > 0) Triangle(out, a * 0.5f, b * 0.5f, c * 0.5f, a, b, c, mid);
            if (j < stacks - 1) Triangle(out, a * 0.5f, c * 0.5f, d * 0.5f, a, c, d, mid);
        }
    return out;
}

std::vector<MeshVertex> UnitMeshes::Cylinder(int slices) {
    std::vector<MeshVertex> out;
    glm::vec3 up(0, 1, 0);
    for (int i = 0; i < slices; ++i) {
        float a0 = 2 * kPi * i / slices, a1 = 2 * kPi * (i + 1) / slices;
        glm::vec3 n0(std::cos(a0), 0, std::sin(a0)), n1(std::cos(a1), 0, std::sin(a1));
        glm::vec3 p0 = n0 * 0.5f, p1 = n1 * 0.5f;
        glm::vec3 mid = glm::normalize(n0 + n1);
        Triangle(out, p0 - up * 0.5f, p1 - up * 0.5f, p1 + up * 0.5f, n0, n1, n1, mid);
        Triangle(out, p0 - up * 0.5f, p1 + up * 0.5f, p0 + up * 0.5f, n0, n1, n0, mid);
        // Each slice adds one wedge to both caps, with its own flat normals so the rim stays a
        // hard edge.
        for (float s : {-0.5f, 0.5f}) {
            glm::vec3 n = up * (s * 2);
            Triangle(out, up * s, p0 + up * s, p1 + up * s, n, n, n, n);
        }
    }
    return out;
}

std::vector<MeshVertex> UnitMeshes::Ramp() {
    // Bottom face at y = -0.5; the slope rises from the back edge (-Z) to the top of the front
    // (+Z).
    std::vector<MeshVertex> out;
    glm::vec3 bl(-0.5f, -0.5f, -0.5f), br(0.5f, -0.5f, -0.5f);
    glm::vec3 fl(-0.5f, -0.5f, 0.5f), fr(0.5f, -0.5f, 0.5f);
    glm::vec3 tl(-0.5f, 0.5f, 0.5f), tr(0.5f, 0.5f, 0.5f);
    Quad(out, bl, br, fr, fl, {0, -1, 0});
    Quad(out, fl, fr, tr, tl, {0, 0, 1});
    Quad(out, bl, br, tr, tl, glm::normalize(glm::vec3(0, 1, -1)));
    Triangle(out, bl, fl, tl, {-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0});
    Triangle(out, br, fr, tr, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0});
    return out;
}

}  // namespace vx
