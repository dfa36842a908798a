// Tests of the interstitial and rewarded-video components: timing, logging and the level reward.
#include <gtest/gtest.h>

#include "AdsClient.h"
#include "game/ads/Interstitial.h"
#include "game/ads/RankReward.h"
#include "game/ads/rewardedVideo.h"
#include "game/common/m_PrefsHandler.h"

namespace vx::game {
namespace {

// Runs the ad components in a World started from a temporary profile and checks the log, the state
// of the house ad provider and the stored Level. Time passes only through steps of 0.02 s, so
// every wait is a number of frames. The provider's mode and the moment a video is closed decide
// whether a reward is earned.
constexpr const char* kScene = R"({"name": "Game", "objects": [
  {"name": "Ads", "components": [{"type": "Interstitial"}, {"type": "rewardedVideo"}]}]})";

struct Ads : ::testing::Test {
    test::AdsProfile profile;
    // The scene file must exist before Start loads it.
    Ads() { profile.WriteScene("Game", kScene); }
    std::unique_ptr<World> Start(HouseAdMode mode = HouseAdMode::Available) {
        auto w = profile.Start("Game", mode);
        // Not an ASSERT, because those cannot be used in a function that returns a value; the
        // caller gets the null pointer.
        EXPECT_NE(w, nullptr);
        return w;
    }
};

TEST_F(Ads, InterstitialShowsTwoAndAHalfSecondsAfterTheSceneStarts) {
    auto w = Start();
    HouseAdProvider& house = test::AdsProfile::house(*w);
    // Starting has already run one frame, so this reaches 2.42 s. The 0.12 s below add 6 frames
    // and lead to 2.54 s, just past the 2.5 s mark.
    test::Run(*w, 2.4);
    EXPECT_FALSE(house.interstitialShown());
    test::Run(*w, 0.12);
    EXPECT_TRUE(house.interstitialShown());
    EXPECT_EQ(w->log().Count("Interstitial show on start"), 1u);
}

TEST_F(Ads, ClosedInterstitialIsReportedOnlyInDebug) {
    for (bool debug : {false, true}) {
        auto w = Start();
        HouseAdProvider& house = test::AdsProfile::house(*w);
        house.debug = debug;
        // Calls the component's method by name, through the object.
        w->Find("Ads")->SendMessage("exitShowAds");
        house.CloseInterstitial();
        const char* line = "Interstitial closed from: House -> Resume Game ";
        EXPECT_EQ(w->log().Contains(line), debug);
        EXPECT_EQ(house.screenLines().size(), debug ? 1u : 0u);
    }
}

// One run of the rewarded video. A finished video adds 1 but never goes past top: 4 of 10 becomes
// 5, while 5 of 5 stays 5. A missing key counts as 0 and becomes 1, but without a reward the key
// must not be created.
struct RewardCase {
    const char* what;
    int storedLevel;  // -1: no key
    int top;          // 0: no level table known
    bool watchToEnd;
    HouseAdMode mode;
    int expectedLevel;  // -1: still no key
    const char* log;
};

TEST_F(Ads, RewardedVideoRaisesTheLevelOnlyWhenEarned) {
    const RewardCase cases[] = {
        {"completed below the top", 4, 10, true, HouseAdMode::Available, 5, "Give reward"},
        {"completed at the top", 5, 5, true, HouseAdMode::Available, 5, "Give reward"},
        {"completed without a key", -1, 10, true, HouseAdMode::Available, 1, "Give reward"},
        {"closed early", 4, 10, false, HouseAdMode::Available, 4,
         "Ad skipped -> no reward for you"},
        {"unavailable", 4, 10, true, HouseAdMode::Unavailable, 4,
         "Ad skipped -> no reward for you"},
        {"failing", -1, 10, true, HouseAdMode::Failing, -1, "Ad skipped -> no reward for you"},
    };
    for (const RewardCase& c : cases) {
        // Level is kept in the profile's preference file, so each case needs a profile of its own
        // to start without the key.
        test::AdsProfile fresh;
        fresh.WriteScene("Game", kScene);
        auto w = fresh.Start("Game", c.mode);
        if (c.storedLevel >= 0) m_PrefsHandler::SetInt(*w, "Level", c.storedLevel);
        w->Statics<LevelCeiling>().maxLevel = c.top;
        // Started through Interstitial, whose reward raises the level; the rewardedVideo component
        // only logs, as the last test shows.
        w->Find("Ads")->GetComponent<Interstitial>()->ShowRewardedVideo();
        // 6 s are enough for the video to finish, while after 1 s it is still playing and can be
        // closed early.
        test::Run(*w, c.watchToEnd ? 6.0 : 1.0);
        if (!c.watchToEnd) test::AdsProfile::house(*w).CloseRewardedVideo();
        // One more frame, so that the result of the close is in before the checks.
        w->Step(0.02f);
        EXPECT_TRUE(w->log().Contains(c.log)) << c.what;
        if (c.expectedLevel < 0)
            EXPECT_FALSE(m_PrefsHandler::HasKey(*w, "Level")) << c.what;
        else
            EXPECT_EQ(m_PrefsHandler::GetInt(*w, "Level"), c.expectedLevel) << c.what;
    }
}

TEST_F(Ads, RewardIsKeptWhenTheSceneChangesDuringTheVideo) {
    auto w = Start();
    m_PrefsHandler::SetInt(*w, "Level", 2);
    w->Find("Ads")->GetComponent<Interstitial>()->ShowRewardedVideo();
    // The new scene has no objects, so the component that started the video is gone when it ends.
    // The reward must not depend on it: Level still goes from 2 to 3.
    ASSERT_TRUE(w->sceneManager().LoadSceneFromJson(
        "Other", Json{{"name", "Other"}, {"objects", Json::array()}}, "Other.json"));
    test::Run(*w, 6.0);
    EXPECT_EQ(m_PrefsHandler::GetInt(*w, "Level"), 3);
}

TEST_F(Ads, PlainRewardedVideoOnlyLogs) {
    auto w = Start();
    m_PrefsHandler::SetInt(*w, "Level", 2);
    w->Find("Ads")->GetComponent<rewardedVideo>()->ShowRewardedVideo();
    test::Run(*w, 6.0);
    EXPECT_TRUE(w->log().Contains("Give reward"));
    // The video was completed and logged as rewarded, yet the level is unchanged.
    EXPECT_EQ(m_PrefsHandler::GetInt(*w, "Level"), 2);
}

}  // namespace
}  // namespace vx::game
