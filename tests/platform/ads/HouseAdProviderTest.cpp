// Tests of the house ad provider: cards shown and closed, timed videos, failure modes, consent.
#include <gtest/gtest.h>

#include "platform/ads/AdService.h"
#include "platform/ads/HouseAdProvider.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"

namespace vx {
namespace {

// Drives the house ad provider inside a real World and checks what its callers hear back. The
// fixture builds the World, installs the ad service and holds a reference to its provider; a test
// then asks for ads, advances time in 0.02 s frames, and presses buttons found by path under
// "HouseAds". Callbacks append to local lists, so a test sees both the answer and how many times
// it came.
struct AdsWorld {
    static WorldOptions Options() {
        WorldOptions o;
        o.name = "ads";
        o.logToConsole = false;
        return o;
    }
    World world{Options()};
    // Initialised after `world`, which it needs: members are built in declaration order. The cast
    // is unchecked and relies on InstallAds putting a HouseAdProvider in place.
    HouseAdProvider& house = static_cast<HouseAdProvider&>(InstallAds(world).provider());
    // Adding 0.5 rounds to the nearest frame count, so a quotient just under a whole number loses
    // no frame: 2.9 s gives 145 frames.
    void Run(double seconds) {
        for (int i = 0; i < int(seconds / 0.02 + 0.5); ++i) world.Step(0.02f);
    }
    // A failed ASSERT_NE returns from this helper alone; the calling test goes on.
    void Click(const char* path) {
        GameObject* go = world.Find(path);
        ASSERT_NE(go, nullptr) << path;
        go->GetComponent<Button>()->Click();
    }
};

TEST(HouseAdProvider, IsTheWorldsServiceOnceInstalled) {
    AdsWorld w;
    EXPECT_EQ(AdService::Get(w.world), &w.house);
    // Installing a second time hands back the provider already there.
    EXPECT_EQ(&InstallAds(w.world).provider(), &w.house);
    World bare(AdsWorld::Options());
    EXPECT_EQ(AdService::Get(bare), nullptr);
}

TEST(HouseAdProvider, AReplacedProvidersCardsGoAndTheirButtonsAreHarmless) {
    AdsWorld w;
    w.house.ShowInterstitial();
    auto* close = w.world.Find("HouseAds/Interstitial/Close")->GetComponent<Button>();
    Ref<Button> closeRef(close);
    w.world.GetSubsystem<AdService>()->SetProvider(std::make_unique<HouseAdProvider>(w.world));
    close->Click();  // same frame: the old provider is gone, its card not yet
    w.world.Step(0.02f);
    EXPECT_FALSE(closeRef);
}

TEST(HouseAdProvider, BannerShowsUntilHiddenAndSurvivesSceneLoads) {
    AdsWorld w;
    w.house.ShowBanner(BannerPosition::Bottom, BannerType::SmartBanner);
    EXPECT_TRUE(w.house.bannerShown());
    ASSERT_TRUE(w.world.sceneManager().LoadSceneFromJson(
        "Next", Json{{"name", "Next"}, {"objects", Json::array()}}, "Next.json"));
    w.world.Step(0.02f);
    EXPECT_TRUE(w.house.bannerShown());
    w.house.HideBanner();
    EXPECT_FALSE(w.house.bannerShown());
}

TEST(HouseAdProvider, InterstitialReportsItsAdvertiserWhenTheCloseButtonIsPressed) {
    AdsWorld w;
    std::vector<std::string> closedBy;
    w.house.ShowInterstitial([&](const std::string& a) { closedBy.push_back(a); });
    // Ten seconds without a press: the card does not close by itself.
    w.Run(10);
    EXPECT_TRUE(w.house.interstitialShown());
    EXPECT_TRUE(closedBy.empty());
    auto* close = w.world.Find("HouseAds/Interstitial/Close")->GetComponent<Button>();
    close->Click();
    EXPECT_FALSE(w.house.interstitialShown());
    EXPECT_EQ(closedBy, std::vector<std::string>{"House"});
    close->Click();  // hidden: nothing more
    w.house.CloseInterstitial();
    EXPECT_EQ(closedBy.size(), 1u);
}

TEST(HouseAdProvider, RewardedVideoCompletesOnlyWhenWatchedToItsEnd) {
    AdsWorld w;
    w.house.videoLength = 3;
    std::vector<bool> results;
    auto record = [&](bool done) { results.push_back(done); };
    w.house.ShowRewardedVideo(record);
    w.world.time().timeScale = 0;  // a paused game still runs the video
    // The video lasts 3 s, so 2.9 s must report nothing; the next 0.2 s carries it past the end.
    w.Run(2.9);
    EXPECT_TRUE(results.empty());
    w.Run(0.2);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_FALSE(w.house.rewardedVideoShown());

    w.house.ShowRewardedVideo(record);
    w.Run(1);
    w.Click("HouseAds/RewardedVideo/Close");
    // Runs well past the 3 s length, to show that a video closed early reports false once and no
    // completion later.
    w.Run(5);
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
}

TEST(HouseAdProvider, UnavailableOrFailingAdsAnswerAtOnceAndNeverReward) {
    for (HouseAdMode mode : {HouseAdMode::Unavailable, HouseAdMode::Failing}) {
        AdsWorld w;
        w.house.mode = mode;
        std::vector<bool> rewards;
        int closed = 0;
        w.house.ShowRewardedVideo([&](bool done) { rewards.push_back(done); });
        w.house.ShowInterstitial([&](const std::string&) { ++closed; });
        w.house.ShowBanner(BannerPosition::Bottom, BannerType::SmartBanner);
        EXPECT_TRUE(rewards.empty());  // never inside the caller's own call
        // The answers arrive during the next frame, which lets a caller finish its own setup
        // before its callback runs.
        w.world.Step(0.02f);
        EXPECT_EQ(rewards, std::vector<bool>{false}) << int(mode);
        EXPECT_EQ(closed, 1);
        EXPECT_FALSE(w.house.bannerShown());
        EXPECT_FALSE(w.house.rewardedVideoShown());
    }
}

TEST(HouseAdProvider, ASecondVideoWhileOneRunsEarnsNothing) {
    AdsWorld w;
    std::vector<bool> first, second;
    w.house.ShowRewardedVideo([&](bool d) { first.push_back(d); });
    w.house.ShowRewardedVideo([&](bool d) { second.push_back(d); });
    // Long enough for the first video at its default length; the refused one is not queued behind
    // it.
    w.Run(6);
    EXPECT_EQ(first, std::vector<bool>{true});
    EXPECT_EQ(second, std::vector<bool>{false});
}

TEST(HouseAdProvider, ConsentIsKeptInThePreferenceStore) {
    AdsWorld w;
    EXPECT_FALSE(w.house.UserConsentWasSet());
    w.house.SetUserConsent(false);
    EXPECT_TRUE(w.house.UserConsentWasSet());
    // A refusal is stored as 0, so the default of -1 tells it apart from no entry.
    EXPECT_EQ(w.world.prefs().GetInt(HouseAdProvider::kConsentKey, -1), 0);
    EXPECT_EQ(w.house.calls().back(), "SetUserConsent(false)");
}

TEST(HouseAdProvider, ScreenWriterKeepsTheLatestLines) {
    AdsWorld w;
    for (int i = 0; i < 20; ++i) w.house.ScreenWrite("line " + std::to_string(i));
    // Twenty lines go in and twelve stay, the newest at the back.
    ASSERT_EQ(w.house.screenLines().size(), 12u);
    EXPECT_EQ(w.house.screenLines().back(), "line 19");
    EXPECT_NE(w.world.Find("HouseAds/Debug"), nullptr);
}

}  // namespace
}  // namespace vx
