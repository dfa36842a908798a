// A scene's own look: sky, ambient and haze colours from its settings, and each shape's surface
// material handed to the renderer.
#include <gtest/gtest.h>

#include "QuietOptions.h"
#include "frontend/SceneCollector.h"
#include "frontend/SceneLook.h"
#include "platform/engine/World.h"
#include "platform/render/MeshRenderer.h"

using namespace vx;

namespace {

std::unique_ptr<World> Quiet() {
    return std::make_unique<World>(test::QuietOptions("look"));
}

TEST(SceneLook, TakesTheScenesColoursAndKeepsDefaultsForBadOnes) {
    auto w = Quiet();
    nlohmann::json scene = {
        {"name", "Lit"},
        {"settings", {{"look", {{"sky", "#336699"}, {"ambient", "blue"}, {"fog", "#FFFFFF"}}}}},
        {"objects", nlohmann::json::array()}};
    ASSERT_TRUE(w->sceneManager().LoadSceneFromJson("Lit", scene, "Lit.json"));
    w->render().fog = false;
    ApplySceneLook(*w);
    EXPECT_NEAR(w->render().skyColor.b, 0x99 / 255.0f, 1e-4);
    EXPECT_EQ(w->render().ambientLight, RenderSettings{}.ambientLight);
    EXPECT_EQ(w->render().fogColor, (Color{1, 1, 1, 1}));
    EXPECT_FALSE(w->render().fog);  // whether there is fog is the game's choice
    int warnings = 0;
    for (auto& line : w->log().Lines()) warnings += line.text.find("\"ambient\"") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    // A scene without a look goes back to the defaults.
    ASSERT_TRUE(w->sceneManager().LoadSceneFromJson("Plain", {{"name", "Plain"}}, "Plain.json"));
    ApplySceneLook(*w);
    EXPECT_EQ(w->render().skyColor, RenderSettings{}.skyColor);
}

TEST(SceneLook, EveryPieceOfAShapeCarriesItsSurfaceMaterial) {
    auto w = Quiet();
    auto& capsule = w->CreateGameObject("Pillar").AddComponent<MeshRenderer>();
    capsule.shape = MeshShape::Capsule;
    capsule.size = {1, 3, 1};
    capsule.material = SurfaceMaterial::Stone;
    auto items = SceneCollector::Collect(*w);
    ASSERT_EQ(items.size(), 3u);
    for (auto& item : items) EXPECT_EQ(item.material, static_cast<int>(SurfaceMaterial::Stone));
}

}  // namespace
