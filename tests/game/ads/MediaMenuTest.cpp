// The shipped media menu on a first and a later start: the privacy question, the rating prompt
// and the start-up ad take the screen one at a time, in that order.
#include <gtest/gtest.h>

#include "AdsClient.h"
#include "platform/ui/Button.h"

namespace vx::game {
namespace {

struct MediaMenu : ::testing::Test {
    test::AdsProfile profile;
    MediaMenu() { profile.UseShippedContent(); }

    std::unique_ptr<World> Start() {
        auto w = profile.Start("MenuMedia");
        EXPECT_NE(w, nullptr);
        return w;
    }
    // Which of the three covers the screen now; "" when none, "several" when they stack.
    static std::string OnTop(World& w) {
        std::string open;
        int n = 0;
        for (const char* path : {"Canvas/Privacy", "Canvas/Rating", "HouseAds/Interstitial"})
            if (w.Find(path)) open = path, ++n;
        return n > 1 ? "several" : open;
    }
    // Runs `seconds`, failing on any frame where two of them are open together.
    static void RunAlone(World& w, double seconds) {
        for (int i = 0, n = int(seconds / 0.02 + 0.5); i < n; ++i) {
            w.Step(0.02f);
            ASSERT_NE(OnTop(w), "several") << "frame " << w.time().frameCount;
        }
    }
    static void Press(World& w, const char* path) {
        GameObject* go = w.Find(path);
        ASSERT_NE(go, nullptr) << path;
        go->GetComponent<Button>()->Click();
    }
};

TEST_F(MediaMenu, FirstStartAsksForPrivacyThenRatingThenShowsTheAd) {
    auto w = Start();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(OnTop(*w), "Canvas/Privacy");
    RunAlone(*w, 4);  // the ad's 2.5 s pass while the question is open
    EXPECT_EQ(OnTop(*w), "Canvas/Privacy");
    EXPECT_EQ(w->log().Count("Interstitial show on start"), 0u);

    Press(*w, "Canvas/Privacy/Accept");
    RunAlone(*w, 0.1);
    EXPECT_EQ(OnTop(*w), "Canvas/Rating");
    RunAlone(*w, 1);
    EXPECT_EQ(OnTop(*w), "Canvas/Rating");

    Press(*w, "Canvas/Rating/Later");
    RunAlone(*w, 0.1);
    EXPECT_EQ(OnTop(*w), "HouseAds/Interstitial");
    EXPECT_EQ(w->log().Count("Interstitial show on start"), 1u);
}

TEST_F(MediaMenu, LaterStartsShowOnlyWhatIsStillToBeAnswered) {
    struct Case {
        const char* rating;  // the first start's answer to the rating prompt
        const char* first;   // what a later start shows first
    } cases[] = {
        {"Canvas/Rating/Later", "Canvas/Rating"},
        {"Canvas/Rating/Never", ""},
    };
    for (const Case& c : cases) {
        test::AdsProfile fresh;
        fresh.UseShippedContent();
        {
            auto w = fresh.Start("MenuMedia");
            ASSERT_NE(w, nullptr);
            Press(*w, "Canvas/Privacy/Refuse");
            w->Step(0.02f);
            Press(*w, c.rating);
            w->Step(0.02f);
        }
        auto w = fresh.Start("MenuMedia");
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(OnTop(*w), c.first) << c.rating;
        RunAlone(*w, 3);
        EXPECT_EQ(OnTop(*w), *c.first ? c.first : "HouseAds/Interstitial") << c.rating;
    }
}

}  // namespace
}  // namespace vx::game
