// Camera: which camera is the main one, and where world points land on the viewport.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/World.h"
#include "platform/render/Camera.h"

using namespace vx;

namespace {

// The return value is built directly in the caller's variable, so the World is not moved and
// references into it hold for the whole test.
World NewWorld() {
    WorldOptions o;
    o.name = "render";
    o.logToConsole = false;
    return World(std::move(o));
}

// The returned camera belongs to the world, so the reference must not outlive `w`.
Camera& AddCamera(World& w, const char* name, const char* tag, float depth = 0) {
    GameObject& go = w.CreateGameObject(name);
    go.SetTag(tag);
    Camera& c = go.AddComponent<Camera>();
    c.depth = depth;
    return c;
}

}  // namespace

TEST(Camera, MainIsTheEnabledTaggedCameraWithTheHighestDepth) {
    World w = NewWorld();
    EXPECT_EQ(Camera::main(w), nullptr);
    // Its depth of 10 beats both cameras added later, so the results below hold only if the tag is
    // checked before the depth.
    AddCamera(w, "Untagged", "Untagged", 10);
    EXPECT_EQ(Camera::main(w), nullptr) << "only a camera tagged MainCamera counts";
    Camera& low = AddCamera(w, "Low", "MainCamera", 0);
    Camera& high = AddCamera(w, "High", "MainCamera", 5);
    EXPECT_EQ(Camera::main(w), &high);
    // A camera can drop out in two ways, by its own enabled flag or by its inactive object, and
    // the next highest depth then takes over.
    high.SetEnabled(false);
    EXPECT_EQ(Camera::main(w), &low);
    low.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(w), nullptr);
}

TEST(Camera, TiedMainCamerasGiveTheFirstInSceneOrder) {
    World w = NewWorld();
    Camera& first = AddCamera(w, "First", "MainCamera", 1);
    Camera& second = AddCamera(w, "Second", "MainCamera", 1);
    EXPECT_EQ(Camera::main(w), &first);
    first.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(w), &second);
    first.gameObject().SetActive(true);
    second.depth = std::nanf("");
    EXPECT_EQ(Camera::main(w), &first) << "a NaN depth outranks nothing";
}

TEST(Camera, ProjectsForwardRightAndUpTheWayTheEngineTurns) {
    World w = NewWorld();
    Camera& cam = AddCamera(w, "Cam", "MainCamera");
    // The camera looks along +Z from z = -10 at height 1. The points in the table have z = 0, so
    // each is 10 units ahead whatever its x and y.
    cam.transform().SetPosition({0, 1, -10});
    struct Case {
        Vector3 point;
        float x, y;  // expected side of the viewport's centre: -1, 0, +1
    } cases[] = {{{0, 1, 0}, 0, 0}, {{3, 1, 0}, 1, 0}, {{-3, 1, 0}, -1, 0}, {{0, 4, 0}, 0, 1}};
    for (const Case& c : cases) {
        Vector3 v = cam.WorldToViewportPoint(c.point, 16.0f / 9.0f);
        EXPECT_NEAR(v.z, 10, 1e-3);
        // Reduces a coordinate to exactly -1, 0 or 1, which makes the exact comparison below
        // valid. Within 1e-4 of 0.5 counts as the centre.
        auto side = [](float t) {
            return std::abs(t - 0.5f) < 1e-4f ? 0.0f : (t > 0.5f ? 1.0f : -1.0f);
        };
        EXPECT_EQ(side(v.x), c.x) << c.point.x << "," << c.point.y;
        EXPECT_EQ(side(v.y), c.y) << c.point.x << "," << c.point.y;
    }
    // Turned +90 degrees about Y the camera looks along +X: the old "right" is now ahead.
    cam.transform().SetRotation(math::Euler(0, 90, 0));
    // This point is 10 units along +X from the camera, so it must now be centred at depth 10.
    Vector3 ahead = cam.WorldToViewportPoint({10, 1, -10}, 1);
    EXPECT_NEAR(ahead.x, 0.5f, 1e-4);
    EXPECT_NEAR(ahead.z, 10, 1e-3);
}

TEST(Camera, KeepsAUsableProjectionForBrokenSettings) {
    World w = NewWorld();
    Camera& cam = AddCamera(w, "Cam", "MainCamera");
    cam.fieldOfView = 0;
    cam.nearClipPlane = -1;
    cam.farClipPlane = -5;
    // The aspect of 0 is one more bad input. A plain perspective formula divides by the aspect and
    // by the tangent of half the field of view, and either zero would put infinity into the
    // matrix.
    glm::mat4 p = cam.ProjectionMatrix(0);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_TRUE(std::isfinite(p[i][j]));
}
