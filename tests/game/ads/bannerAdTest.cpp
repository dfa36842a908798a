// Tests of the banner components: shown while their scene is open, gone when it closes.
#include <gtest/gtest.h>

#include "AdsClient.h"

namespace vx::game {
namespace {

TEST(bannerAd, ShowsWhileItsSceneIsOpenAndUpbannerAdOnlyHides) {
    for (HouseAdMode mode : {HouseAdMode::Available, HouseAdMode::Unavailable}) {
        test::AdsProfile profile;
        profile.WriteScene(
            "Menu",
            R"({"name": "Menu", "objects": [{"name": "B", "components": [{"type": "bannerAd"}]}]})");
        profile.WriteScene(
            "Game",
            R"({"name": "Game", "objects": [{"name": "U", "components": [{"type": "UpbannerAd"}]}]})");
        auto w = profile.Start("Menu", mode);
        ASSERT_NE(w, nullptr);
        HouseAdProvider& house = test::AdsProfile::house(*w);
        EXPECT_EQ(house.bannerShown(), mode == HouseAdMode::Available);
        EXPECT_TRUE(house.initialized());
        ASSERT_TRUE(w->sceneManager().LoadScene("Game"));
        w->Step(0.02f);
        EXPECT_FALSE(house.bannerShown());
        house.ShowBanner(BannerPosition::Bottom, BannerType::SmartBanner);
        ASSERT_TRUE(w->sceneManager().LoadScene("Menu"));
        w->Step(0.02f);
        w->Step(0.02f);  // the new scene's components start on its first frame
        EXPECT_EQ(house.bannerShown(), mode == HouseAdMode::Available);
        // Without a banner to show, bannerAd does not even ask.
        EXPECT_EQ(house.calls().back(),
                  mode == HouseAdMode::Available ? "ShowBanner" : "Initialize");
    }
}

}  // namespace
}  // namespace vx::game
