// Shape: one geometry in content feeds the collider, the renderer and the navigation mesh, and
// broken shapes are refused at load with where and why.
#include <limits>

#include "PhysicsFixture.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Shape.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"

namespace vx::test {
namespace {

using Json = nlohmann::json;

// `components` has to be a JSON array already, because it is stored as given. In the braces, each
// entry is a pair that starts with a string, so nlohmann::json builds an object from them, while
// the position holds plain numbers and becomes an array such as [10, 0, 0].
Json Object(const char* name, Json components, Vector3 at = Vector3(0)) {
    return {
        {"name", name}, {"position", {at.x, at.y, at.z}}, {"components", std::move(components)}};
}
// `objects` must be an array too. A caller with a single object wraps it in braces, as in
// Scene({crate}).
Json Scene(Json objects) {
    return {{"name", "S"}, {"objects", std::move(objects)}};
}

class ShapeTest : public PhysicsFixture {
protected:
    // Returns a reference, so a missing component has to end the test by exception. An ASSERT
    // macro needs a void function, and GoogleTest reports the throw as a failure with the path in
    // it.
    template <class T>
    T& On(const char* path) {
        T* c = Get(path).gameObject().GetComponent<T>();
        if (!c) throw std::runtime_error(std::string("no component on ") + path);
        return *c;
    }
};

TEST_F(ShapeTest, ColliderAndRendererTakeTheObjectsShapeUnlessTheyGiveTheirOwn) {
    Json objects = {
        Object("Box", {{{"type", "Shape"}, {"kind", "box"}, {"size", {4, 2, 6}}},
                       {{"type", "BoxCollider"}},
                       {{"type", "MeshRenderer"}, {"color", "#FF0000"}}}),
        // The Shape may come after its users, and a user's own centre stays its own.
        Object(
            "Ramp",
            {{{"type", "MeshCollider"}, {"center", {0, 1, 0}}},
             {{"type", "MeshRenderer"}},
             {{"type", "Shape"}, {"kind", "ramp"}, {"size", {4, 2, 8}}, {"center", {0, 0.5, 0}}}},
            Vector3(10, 0, 0)),
        Object("Ball",
               {{{"type", "Shape"}, {"kind", "sphere"}, {"size", {3, 3, 3}}},
                {{"type", "SphereCollider"}}},
               Vector3(20, 0, 0)),
        Object("Pill",
               {{{"type", "Shape"}, {"kind", "capsule"}, {"size", {1, 4, 1}}},
                {{"type", "CapsuleCollider"}}},
               Vector3(30, 0, 0)),
        // The old explicit form: two sizes written twice still load as written.
        Object("Old",
               {{{"type", "Shape"}, {"size", {9, 9, 9}}},
                {{"type", "BoxCollider"}, {"size", {1, 2, 3}}},
                {{"type", "MeshRenderer"}, {"shape", "cylinder"}, {"size", {2, 2, 2}}}},
               Vector3(40, 0, 0)),
    };
    // Fatal on failure, since the lookups below need the loaded objects.
    ASSERT_TRUE(world.sceneManager().LoadSceneFromJson("S", Scene(objects), "s.json"));

    // Box gives neither user a size, so 4 x 2 x 6 can only come from its Shape.
    EXPECT_EQ(On<BoxCollider>("Box").size, Vector3(4, 2, 6));
    EXPECT_EQ(On<MeshRenderer>("Box").size, Vector3(4, 2, 6));
    EXPECT_EQ(On<MeshRenderer>("Box").color, Color::Red());

    // Kind and size come from the Shape listed after the collider, so they must be resolved once
    // the whole object is known. The collider's own centre replaces the Shape's and is not added
    // to it: y is 1, not 1.5.
    ColliderShape ramp = On<MeshCollider>("Ramp").Shape();
    EXPECT_EQ(ramp.kind, ColliderShape::Kind::Ramp);
    EXPECT_EQ(ramp.size, Vector3(4, 2, 8));
    EXPECT_EQ(ramp.center, Vector3(0, 1, 0));
    EXPECT_EQ(On<MeshRenderer>("Ramp").shape, MeshShape::Ramp);
    // The renderer wrote no centre, so it takes the Shape's, which the collider beside it does not
    // use.
    EXPECT_EQ(On<MeshRenderer>("Ramp").center, Vector3(0, 0.5f, 0));

    // A radius is half the Shape's size: 3 / 2 = 1.5 for the ball and 1 / 2 = 0.5 for the pill,
    // while the pill's height is the full y size of 4.
    EXPECT_FLOAT_EQ(On<SphereCollider>("Ball").radius, 1.5f);
    EXPECT_FLOAT_EQ(On<CapsuleCollider>("Pill").radius, 0.5f);
    EXPECT_FLOAT_EQ(On<CapsuleCollider>("Pill").height, 4);

    // The 9 x 9 x 9 Shape is there to show up in these values if it ever overrode what the
    // components wrote.
    EXPECT_EQ(On<BoxCollider>("Old").size, Vector3(1, 2, 3));
    EXPECT_EQ(On<MeshRenderer>("Old").shape, MeshShape::Cylinder);
    EXPECT_EQ(On<MeshRenderer>("Old").size, Vector3(2, 2, 2));

    // The physics world holds the shape the content wrote once: a ray from above hits its top.
    RaycastHit hit;
    // Box is centred on the origin and 2 high, so its top is at y = 1. The ray starts at y = 10
    // and meets it after 9 units; the other objects stand at x = 10 and beyond.
    ASSERT_TRUE(physics->Raycast({0, 10, 0}, {0, -1, 0}, hit, 20));
    EXPECT_NEAR(hit.point.y, 1, 1e-3);
}

TEST_F(ShapeTest, AnOverrideOfATemplatesShapeReachesItsColliderAndRenderer) {
    // The override changes only the Shape. Collider and renderer can both report 2 x 3 x 2 only if
    // overrides are applied before they take their size from it.
    Json crate = {{"template", "Arena/Crate"},
                  {"name", "Big"},
                  {"overrides", {{"", {{"Shape", {{"size", {2, 3, 2}}}}}}}}};
    ASSERT_TRUE(world.sceneManager().LoadSceneFromJson("S", Scene({crate}), "s.json"));
    EXPECT_EQ(On<BoxCollider>("Big").size, Vector3(2, 3, 2));
    EXPECT_EQ(On<MeshRenderer>("Big").size, Vector3(2, 3, 2));
}

TEST_F(ShapeTest, BrokenShapesAreRefusedWithObjectComponentAndField) {
    // JSON text cannot spell infinity, so the value goes straight into the parsed scene.
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        Json components;
        const char* where;  // the error's object, component and field as the log writes them
        const char* why;
    };
    // Each entry starts with the component array of one object. A MeshRenderer beside a
    // BoxCollider is no source of size, and a Shape of the wrong kind is an error even though it
    // is present.
    const Case cases[] = {
        {{{{"type", "Shape"}, {"kind", "teapot"}}},
         R"(component Shape, field "kind")",
         "unknown value \"teapot\""},
        {{{{"type", "Shape"}, {"size", {1, inf, 1}}}},
         R"(component Shape, field "size")",
         "number is not finite"},
        {{{{"type", "Shape"}, {"size", {1, 0, 1}}}},
         R"(component Shape, field "size")",
         "must be finite and positive"},
        {{{{"type", "BoxCollider"}}, {{"type", "MeshRenderer"}}},
         R"(component BoxCollider, field "size")",
         "no size of its own and no Shape"},
        {{{{"type", "SphereCollider"}, {"isTrigger", true}}},
         R"(component SphereCollider, field "radius")",
         "no radius of its own and no Shape"},
        {{{{"type", "Shape"}, {"kind", "ramp"}}, {{"type", "BoxCollider"}}},
         R"(component BoxCollider, field "Shape")",
         "cannot take a ramp Shape"},
        {{{{"type", "Shape"}, {"kind", "sphere"}}, {{"type", "MeshCollider"}}},
         R"(component MeshCollider, field "Shape")",
         "cannot take a sphere Shape"},
    };
    for (const Case& c : cases) {
        // Wall sits under a parent so that the error has to give the full path, "Map/Wall".
        Json scene = Scene({{{"name", "Map"}, {"children", {Object("Wall", c.components)}}}});
        EXPECT_FALSE(world.sceneManager().LoadSceneFromJson("S", scene, "broken.json"));
        std::string expected = std::string(R"(broken.json: object "Map/Wall", )") + c.where;
        // The test does not clear the log between cases, so a new case needs a `why` of its own.
        // The two size cases share their `where` and differ only in the reason.
        EXPECT_TRUE(world.log().Contains(expected)) << expected;
        EXPECT_TRUE(world.log().Contains(c.why)) << c.why;
        // Map itself has no fault, yet it must go with its broken child. The next case reuses the
        // same world and the same names.
        EXPECT_EQ(world.Find("Map"), nullptr) << "a refused scene leaves nothing behind";
    }
}

}  // namespace
}  // namespace vx::test
