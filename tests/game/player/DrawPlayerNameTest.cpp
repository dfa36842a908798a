// The name tag: lifted three pixels a unit of distance up to fifty, a bar of one pixel a hit
// point coloured by health, nothing for a player behind the camera.
#include <gtest/gtest.h>

#include "game/player/DrawPlayerName.h"
#include "game/player/PlayerHealth.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiSystem.h"

namespace vx::game::test {
namespace {

// Puts a tagged camera and a player into a fresh world, steps it once and checks what the name tag
// adds to the UI draw list. FixedHealth gives the player settable hit points with a fixed maximum
// of 100, so each case picks its own bar colour. The checks depend on the order of the list: the
// name first, then the coloured entry 100 wide, then, if present, one as wide as the hit points.
struct FixedHealth : Component, PlayerHealth {
    float hp = 100;
    void SetDamageDisabled(bool) override {}
    bool DamageDisabled() const override { return false; }
    float MaxHealth() const override { return 100; }
    float Health() const override { return hp; }
    std::vector<GameObject*> HitBoxObjects() const override { return {}; }
};

TEST(NameTag, LiftsWithDistanceAndColoursTheBarByHealth) {
    struct Case {
        float distance, hp;
        float lift;
        Color bar;
    };
    const Color green{0, 1, 0, 1}, yellow{1, 1, 0, 1}, red{1, 0, 0, 1};
    // The lift is three times the distance, capped at 50: 10 gives 30, while 20 would give 60 and
    // is cut to 50.
    const Case cases[] = {
        {10, 100, 30, green}, {20, 45, 50, yellow}, {5, 60, 15, yellow}, {8, 30, 24, red},
    };
    for (const Case& c : cases) {
        WorldOptions o;
        o.logToConsole = false;
        World world(std::move(o));
        InstallUi(world);
        GameObject& cam = world.CreateGameObject("Camera");
        cam.SetTag("MainCamera");
        cam.AddComponent<Camera>();
        GameObject& player = world.CreateGameObject("Vesna [3]");
        player.transform().SetPosition({0, 0, c.distance});
        player.AddComponent<FixedHealth>().hp = c.hp;
        player.AddComponent<DrawPlayerName>();
        world.Step(0.02f);
        const auto& list = UiSystem::Of(world).DrawList();
        ASSERT_GE(list.size(), 2u) << c.distance;
        const float h = static_cast<float>(world.screen().height);
        EXPECT_EQ(list[0].text, "Vesna [3]");
        // Screen y grows downwards, so the lift is subtracted: at distance 10 the text sits 5 + 30
        // = 35 pixels above the middle.
        EXPECT_NEAR(list[0].rect.y, h / 2 - 5 - c.lift, 0.5f) << c.distance;
        EXPECT_EQ(list[1].color, c.bar) << c.hp;
        EXPECT_FLOAT_EQ(list[1].rect.width, 100);
        if (list.size() > 2) {
            EXPECT_FLOAT_EQ(list[2].rect.width, c.hp);
        }
    }
}

TEST(NameTag, NoTagForAPlayerBehindTheCamera) {
    WorldOptions o;
    o.logToConsole = false;
    World world(std::move(o));
    InstallUi(world);
    GameObject& cam = world.CreateGameObject("Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>();
    GameObject& player = world.CreateGameObject("Behind");
    // The camera looks along +z, so a negative z is behind it.
    player.transform().SetPosition({0, 0, -5});
    player.AddComponent<DrawPlayerName>();
    world.Step(0.02f);
    EXPECT_TRUE(UiSystem::Of(world).DrawList().empty());
}

}  // namespace
}  // namespace vx::game::test
