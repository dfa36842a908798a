// MeshRenderer: content names of shapes and where the shape sits in the world.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderComponents.h"

using namespace vx;

namespace {

// A function, because the options must be complete before the World base of RenderWorld is
// constructed.
WorldOptions Quiet() {
    WorldOptions o;
    o.name = "render";
    o.logToConsole = false;
    return o;
}

// Registers the render components during construction, so a test can load content that names
// "MeshRenderer" straight away.
struct RenderWorld : World {
    RenderWorld() : World(Quiet()) {
        RegisterRenderComponents(registry());
        RegisterRenderComponents(registry());  // a second call must be harmless
    }
};

// Takes one component as a JSON object and wraps it in the array that a scene object expects.
nlohmann::json SceneWith(nlohmann::json component) {
    return {
        {"name", "S"},
        {"objects", {{{"name", "Thing"}, {"position", {1, 2, 3}}, {"components", {component}}}}}};
}

}  // namespace

TEST(MeshRenderer, LoadsShapesByNameFromContent) {
    RenderWorld w;
    ASSERT_TRUE(w.sceneManager().LoadSceneFromJson("S",
                                                   SceneWith({{"type", "MeshRenderer"},
                                                              {"shape", "ramp"},
                                                              {"size", {2, 1, 4}},
                                                              {"color", "#FF0000"}}),
                                                   "s.json"));
    auto* r = w.FindObjectOfType<MeshRenderer>();
    // Fatal on failure, because the checks below dereference the pointer.
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->shape, MeshShape::Ramp);
    EXPECT_EQ(r->size, Vector3(2, 1, 4));
    EXPECT_EQ(r->color, Color::Red());
}

TEST(MeshRenderer, RefusesAnUnknownShapeName) {
    RenderWorld w;
    EXPECT_FALSE(w.sceneManager().LoadSceneFromJson(
        "S", SceneWith({{"type", "MeshRenderer"}, {"shape", "teapot"}}), "s.json"));
    // The log has to name the rejected value, so that an author can find it in the content.
    EXPECT_TRUE(w.log().Contains("teapot"));
}

TEST(MeshRenderer, ShapeMatrixScalesTheUnitShapeAtItsCentre) {
    RenderWorld w;
    GameObject& go = w.CreateGameObject("Ball");
    go.transform().SetPosition({10, 0, 0});
    go.transform().SetLocalScale({2, 2, 2});
    auto& r = go.AddComponent<MeshRenderer>();
    r.shape = MeshShape::Sphere;
    // If y or z counted, the top would be at 2 * (1 + 2.5) = 7 and the side 9 units from the
    // centre.
    r.size = {1, 5, 9};  // a sphere stays round: only x counts
    r.center = {0, 1, 0};
    glm::mat4 m = r.ShapeMatrix();
    // The unit sphere's top is at 0.5. Size 1 keeps it there, the centre lifts it to 1.5 and the
    // object's scale doubles that to 3.
    glm::vec3 top = m * glm::vec4(0, 0.5f, 0, 1);
    glm::vec3 side = m * glm::vec4(0, 0, 0.5f, 1);
    EXPECT_NEAR(top.y, 2 * (1 + 0.5f), 1e-4);
    // The centre offset is scaled as well, so the ball's middle is at y = 2, and its radius is 0.5
    // * 2 = 1.
    EXPECT_NEAR(glm::distance(side, glm::vec3(10, 2, 0)), 1.0f, 1e-4);
}
