// SceneCollector: which shapes are drawn, and how a capsule is put together.
#include <gtest/gtest.h>

#include "frontend/SceneCollector.h"
#include "frontend/UnitMeshes.h"
#include "platform/engine/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "QuietOptions.h"

using namespace vx;

using test::QuietOptions;

// Checks the draw list that SceneCollector builds from a world, and the unit meshes its items
// refer to. Matrices are tested by sending a known point of the unit mesh through an item's model
// and comparing the world position. Items are read by index, so these tests also fix the order in
// which shapes and capsule pieces are listed.
TEST(SceneCollector, DrawsEnabledRenderersOnActiveObjectsOnly) {
    World w(QuietOptions("draw"));
    auto add = [&](const char* name, MeshShape shape) -> MeshRenderer& {
        auto& r = w.CreateGameObject(name).AddComponent<MeshRenderer>();
        r.shape = shape;
        return r;
    };
    add("Box", MeshShape::Box);
    add("Hidden", MeshShape::Box).gameObject().SetActive(false);
    add("Off", MeshShape::Sphere).SetEnabled(false);
    MeshRenderer& capsule = add("Capsule", MeshShape::Capsule);
    // Width 1 and height 3 leave a body of length 2 between caps of radius 0.5, so each tip is at
    // 1 + 0.5 = 1.5.
    capsule.size = {1, 3, 1};
    auto items = SceneCollector::Collect(w);
    ASSERT_EQ(items.size(), 4u) << "a box, and a capsule as a body with two caps";
    EXPECT_EQ(items[0].mesh, UnitMesh::Box);
    EXPECT_EQ(items[1].mesh, UnitMesh::Cylinder);
    // The caps' centres sit half the body's length above and below: tips at +-1.5.
    glm::vec3 top = items[3].model * glm::vec4(0, 0.5f, 0, 1);
    // The lower cap comes before the upper one, right after the body.
    glm::vec3 bottom = items[2].model * glm::vec4(0, -0.5f, 0, 1);
    EXPECT_NEAR(top.y, 1.5f, 1e-4);
    EXPECT_NEAR(bottom.y, -1.5f, 1e-4);
}

TEST(SceneCollector, AShortCapsuleIsASphere) {
    std::vector<DrawItem> out;
    // Diameter 2 with height 1 leaves no length between the caps, so both get the same matrix.
    SceneCollector::AddCapsule(glm::mat4(1), 2, 1, glm::vec4(1), true, out);
    ASSERT_EQ(out.size(), 2u) << "no body when the height is below the diameter";
    EXPECT_EQ(out[0].model, out[1].model);
}

TEST(UnitMeshes, EveryShapeIsClosedAndFacesOutward) {
    for (UnitMesh m : {UnitMesh::Box, UnitMesh::Sphere, UnitMesh::Cylinder, UnitMesh::Ramp}) {
        auto v = UnitMeshes::Build(m);
        ASSERT_EQ(v.size() % 3, 0u);
        // The signed volume of a closed mesh is its volume; a flipped face would lower it.
        double volume = 0;
        for (size_t i = 0; i < v.size(); i += 3) {
            glm::vec3 a = v[i].position, b = v[i + 1].position, c = v[i + 2].position;
            // Each triangle adds the signed volume of its tetrahedron with the origin; c before b
            // makes clockwise faces, seen from outside, count as positive.
            volume += glm::dot(a, glm::cross(c, b)) / 6.0;  // winding as the renderer culls it
            glm::vec3 centre = (a + b + c) / 3.0f;
            EXPECT_LE(std::abs(centre.x), 0.5f + 1e-4f);
            EXPECT_LE(std::abs(centre.y), 0.5f + 1e-4f);
        }
        // Indexed by the enum's value, so the order must match UnitMesh; the 5% tolerance leaves
        // room for flat facets on round shapes.
        double expected[] = {1.0, 3.14159 / 6, 3.14159 / 4, 0.5};
        EXPECT_NEAR(volume, expected[static_cast<int>(m)], expected[static_cast<int>(m)] * 0.05)
            << static_cast<int>(m);
    }
}

TEST(SceneCollector, ObjectsWithoutARendererShowTheirSolidColliders) {
    World w(QuietOptions("colliders"));
    InstallPhysics(w);
    GameObject& wall = w.CreateGameObject("Wall");
    wall.transform().SetPosition({0, 2, 0});
    wall.AddComponent<BoxCollider>().size = {4, 2, 1};
    w.CreateGameObject("Zone").AddComponent<BoxCollider>().isTrigger = true;
    GameObject& crate = w.CreateGameObject("Crate");
    crate.AddComponent<BoxCollider>();
    // With both components the crate must give one item, not two.
    crate.AddComponent<MeshRenderer>().color = Color::Red();
    auto items = SceneCollector::Collect(w);
    ASSERT_EQ(items.size(), 2u)
        << "the wall's collider and the crate's renderer; triggers stay unseen";
    // The unit corner scaled by (4, 2, 1) is (2, 1, 0.5), and raised by 2 it is (2, 3, 0.5).
    glm::vec3 corner = items[0].model * glm::vec4(0.5f, 0.5f, 0.5f, 1);
    EXPECT_NEAR(glm::distance(corner, glm::vec3(2, 3, 0.5f)), 0, 1e-4);
    EXPECT_EQ(items[1].color, glm::vec4(1, 0, 0, 1));
}
