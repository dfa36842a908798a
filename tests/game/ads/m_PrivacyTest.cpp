// Tests of the consent, privacy-policy and rating screens across starts of the game, with the
// preference file reopened in between.
#include <gtest/gtest.h>

#include "AdsClient.h"
#include "game/common/m_PrefsHandler.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace vx::game {
namespace {

// Plays the consent, rating and policy screens over several starts that share one profile, so what
// a start stores decides what the next one shows and which ad calls it makes. Each test writes its
// scenes, starts a World, clicks buttons that send messages to the Ads object, and closes that
// World before starting the next. The expected call lists fix the order of SetUserConsent and
// Initialize as well as their presence.
constexpr const char* kMenu = R"({"name": "Menu", "objects": [
  {"name": "Ads", "components": [
    {"type": "m_Privacy", "privacyPannel": "Canvas/Privacy"},
    {"type": "m_Rating", "gameLink": "https://example.org/store", "ratingPannel": "Canvas/Rating"}]},
  {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"name": "Privacy", "components": [{"type": "RectTransform"}], "children": [
      {"name": "Accept", "components": [{"type": "RectTransform"},
        {"type": "Button", "onClick": [{"target": "Ads", "message": "consetnsTrue"}]}]},
      {"name": "Refuse", "components": [{"type": "RectTransform"},
        {"type": "Button", "onClick": [{"target": "Ads", "message": "consetnsFalse"}]}]}]},
    {"name": "Rating", "components": [{"type": "RectTransform"}], "children": [
      {"name": "Now", "components": [{"type": "RectTransform"},
        {"type": "Button", "onClick": [{"target": "Ads", "message": "OkRateNow"}]}]},
      {"name": "Never", "components": [{"type": "RectTransform"},
        {"type": "Button", "onClick": [{"target": "Ads", "message": "OkNeverAsk"}]}]},
      {"name": "Later", "components": [{"type": "RectTransform"},
        {"type": "Button", "onClick": [{"target": "Ads", "message": "OkAskLater"}]}]}]}]}]})";

// The last test shows what the fields do: GameName is the path of the Text that receives the
// title, URL is the page CheckPrivacy opens, and Scene is loaded after Agree.
constexpr const char* kPrivacy = R"({"name": "Privacy", "objects": [
  {"name": "Screen", "components": [{"type": "PrivacyGDPR", "GameName": "Screen/Title",
     "URL": "https://example.org/privacy", "Scene": "Menu"}],
   "children": [{"name": "Title", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]})";

struct Screens : ::testing::Test {
    test::AdsProfile profile;
    Screens() { profile.WriteScene("Menu", kMenu); }

    std::unique_ptr<World> Start() {
        auto world = profile.Start("Menu");
        EXPECT_NE(world, nullptr);
        return world;
    }
    // Find gives null for a panel that is not up, even though the scene names it: Canvas/Rating is
    // not found on a first start until the consent question is answered.
    static bool Shown(World& w, const char* path) { return w.Find(path) != nullptr; }
    static void Press(World& w, const char* path) {
        GameObject* go = w.Find(path);
        ASSERT_NE(go, nullptr) << path;
        go->GetComponent<Button>()->Click();
        w.Step(0.02f);  // the frame's writes become durable
    }
    // The list covers a single start: the third start after an acceptance expects three calls,
    // without the two of the second start in front.
    static const std::vector<std::string>& Calls(World& w) {
        return test::AdsProfile::house(w).calls();
    }
};

TEST_F(Screens, FirstStartOffersConsentThenRatingAndRecordsNoAnswer) {
    auto w = Start();
    EXPECT_TRUE(Shown(*w, "Canvas/Privacy"));
    EXPECT_FALSE(Shown(*w, "Canvas/Rating"));  // its turn comes once the question is answered
    // The fallback of -1 tells a stored 1 from a key that was never written, so these lines prove
    // that the first start itself writes all three values.
    EXPECT_EQ(w->prefs().GetInt("buttonStateTrue", -1), 1);
    EXPECT_EQ(w->prefs().GetInt("buttonStateFalse", -1), 1);
    EXPECT_EQ(w->prefs().GetInt("rateTrue", -1), 1);
    EXPECT_EQ(Calls(*w), std::vector<std::string>{});
    Press(*w, "Canvas/Privacy/Refuse");
    EXPECT_TRUE(Shown(*w, "Canvas/Rating"));
}

TEST_F(Screens, AcceptingTakesEffectAtTheNextStart) {
    {
        auto w = Start();
        Press(*w, "Canvas/Privacy/Accept");
        EXPECT_FALSE(Shown(*w, "Canvas/Privacy"));
        EXPECT_TRUE(w->log().Contains("true"));
        EXPECT_EQ(Calls(*w), std::vector<std::string>{});  // the button sets no consent
    }
    {
        // The block above has closed the first World, so this start reads the answer back from the
        // preferences. Consent is set before the only Initialize here; from the third start on,
        // another Initialize comes ahead of it.
        auto w = Start();
        EXPECT_EQ(Calls(*w), (std::vector<std::string>{"SetUserConsent(true)", "Initialize"}));
        EXPECT_FALSE(Shown(*w, "Canvas/Privacy"));
    }
    auto w = Start();  // the consent is now set: creation initializes first
    EXPECT_EQ(Calls(*w),
              (std::vector<std::string>{"Initialize", "SetUserConsent(true)", "Initialize"}));
}

TEST_F(Screens, RefusingTakesEffectAtTheNextStart) {
    {
        auto w = Start();
        Press(*w, "Canvas/Privacy/Refuse");
        EXPECT_FALSE(Shown(*w, "Canvas/Privacy"));
    }
    auto w = Start();
    // Unlike after an acceptance, the leading Initialize is already there at the second start.
    EXPECT_EQ(Calls(*w),
              (std::vector<std::string>{"Initialize", "SetUserConsent(false)", "Initialize"}));
    EXPECT_FALSE(Shown(*w, "Canvas/Privacy"));
}

TEST_F(Screens, ClosingWithoutAnAnswerIsNotAskedAgainAndSetsNoConsent) {
    // The returned World is dropped at once, which closes the game with the question still open.
    Start();
    auto w = Start();
    EXPECT_FALSE(Shown(*w, "Canvas/Privacy"));
    EXPECT_EQ(Calls(*w), std::vector<std::string>{"Initialize"});
}

TEST_F(Screens, ADamagedConsentValueNeverStandsInForAnAnswer) {
    Start();
    {
        auto w = Start();
        // Both values have the wrong type: a string, and a float zero where an integer is kept.
        // The start below must behave as if no answer was given, with Initialize and no
        // SetUserConsent.
        w->prefs().SetString("buttonStateTrue", "yes");
        w->prefs().SetFloat("buttonStateFalse", 0.0f);
        w->Step(0.02f);
    }
    auto w = Start();
    EXPECT_EQ(Calls(*w), std::vector<std::string>{"Initialize"});
}

TEST_F(Screens, DamagedRatingAndAgreeValuesLeaveTheScreensAsTheSceneShowsThem) {
    profile.WriteScene("Privacy", kPrivacy);
    {
        auto w = Start();
        // Each string spells the integer that would change the outcome: 0 in rateTrue would keep
        // the rating hidden, and 1 under the Agree key would skip the policy screen.
        w->prefs().SetString("rateTrue", "0");
        w->prefs().SetString(m_PrefsHandler::Key("Agree"), "1");
        w->Step(0.02f);
    }
    auto w = Start();
    // The first start closed without an answer and the question is not asked again, so the rating
    // gets its turn without a click.
    EXPECT_TRUE(Shown(*w, "Canvas/Rating"));
    auto p = profile.Start("Privacy");
    ASSERT_NE(p, nullptr);
    p->Step(0.02f);
    EXPECT_EQ(p->sceneManager().activeSceneName(), "Privacy");
}

TEST_F(Screens, RatingAnswersDecideLaterStarts) {
    struct Case {
        const char* button;
        const char* log;
        bool shownLater;
        int stored;
    };
    // Only Never stores 0 and ends the rating for good. Now leaves 1 just as Later does, so the
    // panel comes back even after the store page was opened.
    const Case cases[] = {
        {"Canvas/Rating/Never", "never ask", false, 0},
        {"Canvas/Rating/Later", "will show again", true, 1},
        {"Canvas/Rating/Now", "rate true", true, 1},
    };
    for (const Case& c : cases) {
        // Every case needs its own profile: the 0 stored by Never would otherwise hide the rating
        // from the two cases after it.
        test::AdsProfile fresh;
        fresh.WriteScene("Menu", kMenu);
        {
            auto w = fresh.Start("Menu");
            // The rating panel is not up until the consent question is answered, so this click
            // must come before the one on the rating.
            Press(*w, "Canvas/Privacy/Accept");
            Press(*w, c.button);
            EXPECT_FALSE(Shown(*w, "Canvas/Rating")) << c.button;
            EXPECT_TRUE(w->log().Contains(c.log)) << c.button;
        }
        // The second pass shows that a start without a click leaves the stored answer as it was.
        for (int start = 0; start < 2; ++start) {
            auto w = fresh.Start("Menu");
            EXPECT_EQ(Shown(*w, "Canvas/Rating"), c.shownLater) << c.button;
            EXPECT_EQ(w->prefs().GetInt("rateTrue", -1), c.stored) << c.button;
        }
    }
}

TEST_F(Screens, RateNowOpensTheStorePage) {
    auto w = Start();
    Press(*w, "Canvas/Privacy/Accept");
    Press(*w, "Canvas/Rating/Now");
    EXPECT_EQ(w->application().openedUrls(), std::vector<std::string>{"https://example.org/store"});
}

TEST_F(Screens, PrivacyPolicyIsAgreedToOnceThenSkipped) {
    profile.WriteScene("Privacy", kPrivacy);
    {
        auto w = profile.Start("Privacy");
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->Find("Screen/Title")->GetComponent<Text>()->text, "Vortanex");
        w->Find("Screen")->SendMessage("CheckPrivacy");
        EXPECT_EQ(w->application().openedUrls(),
                  std::vector<std::string>{"https://example.org/privacy"});
        // Reading the policy is not agreeing to it: a frame later the screen must still be open.
        w->Step(0.02f);
        EXPECT_EQ(w->sceneManager().activeSceneName(), "Privacy");
        w->Find("Screen")->SendMessage("Agree");
        w->Step(0.02f);
        EXPECT_EQ(w->sceneManager().activeSceneName(), "Menu");
        EXPECT_EQ(w->prefs().GetInt(m_PrefsHandler::Key("Agree")), 1);
    }
    auto w = profile.Start("Privacy");
    // No Agree message and no extra frame this time: the stored 1 has already led to Menu when
    // Start returns.
    EXPECT_EQ(w->sceneManager().activeSceneName(), "Menu");
}

}  // namespace
}  // namespace vx::game
