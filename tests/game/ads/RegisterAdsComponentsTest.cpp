// Tests of the "MenuMedia" content scene: every component it names loads, and its buttons reach
// the consent, rating and reward paths.
#include <gtest/gtest.h>

#include "game/ads/RegisterAdsComponents.h"
#include "game/common/m_PrefsHandler.h"
#include "game/util/Audio.h"
#include "game/util/RegisterUtilComponents.h"
#include "platform/ads/AdService.h"
#include "platform/ads/HouseAdProvider.h"
#include "platform/engine/World.h"
#include "platform/media/MediaSystem.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiComponents.h"

namespace vx::game {
namespace {

// Loads the MenuMedia scene into a World with the house ad provider and plays one visit to it:
// accept the consent, put off the rating, watch a rewarded video. Member order matters: the world
// is built first, initializing house installs the ads, and the constructor then registers the
// component types, all before the scene loads. Press and Run drive the scene through its own
// buttons and fixed 0.02 s frames.
struct MenuMedia : ::testing::Test {
    World world{[] {
        WorldOptions o;
        o.name = "menu";
        o.logToConsole = false;
        return o;
    }()};
    HouseAdProvider& house = static_cast<HouseAdProvider&>(InstallAds(world).provider());

    MenuMedia() {
        InstallMedia(world);
        RegisterMediaComponents(world.registry());
        RegisterRenderComponents(world.registry());
        RegisterUiComponents(world.registry());
        RegisterUtilComponents(world.registry());
        RegisterAdsComponents(world.registry());
    }
    void Press(const char* path) {
        GameObject* go = world.Find(path);
        ASSERT_NE(go, nullptr) << path;
        go->GetComponent<Button>()->Click();
    }
    void Run(double seconds) {
        // Adding 0.5 before the cut to int rounds to the nearest frame: 0.1 s gives 5.5 and so 5
        // steps, even if the division lands just under 5.
        for (int i = 0; i < int(seconds / 0.02 + 0.5); ++i) world.Step(0.02f);
    }
};

TEST_F(MenuMedia, SceneLoadsAndItsButtonsWork) {
    ASSERT_TRUE(world.sceneManager().LoadSceneNow("MenuMedia"));
    world.Step(0.02f);
    EXPECT_NE(Audio::instance(world), nullptr);
    EXPECT_TRUE(house.bannerShown());
    EXPECT_NE(world.Find("Canvas/Privacy"), nullptr);
    EXPECT_EQ(world.Find("Canvas/Rating"), nullptr);  // its turn comes after the question

    Press("Canvas/Privacy/Accept");
    world.Step(0.02f);
    Press("Canvas/Rating/Later");
    EXPECT_EQ(world.Find("Canvas/Privacy"), nullptr);
    EXPECT_EQ(world.Find("Canvas/Rating"), nullptr);
    EXPECT_EQ(world.prefs().GetInt("buttonStateTrue"), 0);

    Press("Canvas/RankUp");
    EXPECT_TRUE(house.rewardedVideoShown());
    // The extra 0.1 s, five frames, carries the run past the end of the video before the level is
    // checked.
    Run(house.videoLength + 0.1);
    EXPECT_EQ(m_PrefsHandler::GetInt(world, "Level"), 1);
    EXPECT_TRUE(house.interstitialShown());  // the one shown 2.5 s after the start
}

}  // namespace
}  // namespace vx::game
