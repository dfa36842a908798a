// Value widgets: clamping, fall-backs, notification and text editing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "UiTestWorld.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiPointer.h"

using namespace vx;
using namespace vx::test;

// Drives each widget through its setters or a pointer in a world of its own, then checks the value
// it settled on. Where listeners matter they append to a vector or raise a counter, so a missing,
// extra or misordered notification shows up at the end of the test. They are attached after any
// setup whose changes should not be counted.
TEST(Slider, ClampsRoundsAndNotifiesOnlyOnChange) {
    auto world = MakeUiWorld();
    auto& s = world->CreateGameObject("S").AddComponent<Slider>();
    s.SetRange(0.5f, 10);
    std::vector<float> seen;
    s.onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    // The clamp comes before the rounding: 0.2 is raised to 0.5 and then rounded to 1, while
    // rounding first would give 0 and end at 0.5. NAN falls back to the lower end.
    struct Case {
        float in;
        bool whole;
        float out;
    } cases[] = {
        {20, false, 10}, {-3, false, 0.5f}, {4.4f, true, 4}, {0.2f, true, 1}, {NAN, false, 0.5f}};
    for (auto& c : cases) {
        // Switching to whole numbers while the value is 0.5 must not notify: the list below has
        // one entry for each SetValue that changed something.
        s.SetWholeNumbers(c.whole);
        s.SetValue(c.in);
        EXPECT_EQ(s.value(), c.out) << c.in;
    }
    s.SetValue(0.5f);  // unchanged: no notification
    EXPECT_EQ(seen, (std::vector<float>{10, 0.5f, 4, 1, 0.5f}));
}

TEST(Slider, ContentValueWaitsForTheRangeWhateverTheFieldOrder) {
    auto world = MakeUiWorld();
    auto& s = world->CreateGameObject("S").AddComponent<Slider>();
    s.SetContentValue(5);  // before the range is known (default 0..1)
    s.SetMaxValue(8);
    // Clamped at once to 0..1, the 5 would have become 1; held until the maximum is 8, it fits.
    s.Awake();
    EXPECT_EQ(s.value(), 5);
}

// A hidden panel's widgets wake when first shown; a value code set before then must survive it.
TEST(ContentValue, AValueSetByCodeBeforeAHiddenWidgetWakesIsKept) {
    struct Case {
        const char* what;
        bool notify;
    } cases[] = {{"without notify", false}, {"with notify", true}};
    for (auto& c : cases) {
        auto world = MakeUiWorld();
        GameObject& hidden = world->CreateGameObject("Hidden");
        // Switched off before the widgets are added, so they do not wake when created.
        hidden.SetActive(false);
        auto& slider = world->CreateGameObject("S", &hidden.transform()).AddComponent<Slider>();
        slider.SetMaxValue(10);
        // The 5 here and the 2 below are the content's values, which must lose to those set by
        // code even though waking comes last.
        slider.SetContentValue(5);
        auto& drop = world->CreateGameObject("D", &hidden.transform()).AddComponent<Dropdown>();
        drop.AddOptions({"Low", "Medium", "High"});
        drop.SetContentValue(2);
        if (c.notify) {
            slider.SetValue(8);
            // 0 is a real choice: taking it for "nothing set" would bring back the content's 2.
            drop.SetValue(0);
        } else {
            slider.SetValueWithoutNotify(8);
            drop.SetValueWithoutNotify(0);
        }
        slider.SetMaxValue(9);  // a later range change keeps the code's value too
        hidden.SetActive(true);
        EXPECT_EQ(slider.value(), 8) << c.what;
        EXPECT_EQ(drop.value(), 0) << c.what;
    }
}

TEST(Dropdown, ClampsToItsEntriesAndShowsTheChoice) {
    auto world = MakeUiWorld();
    GameObject& go = world->CreateGameObject("D");
    auto& caption = go.AddComponent<Text>();
    auto& d = go.AddComponent<Dropdown>();
    d.captionText = Ref<Text>(&caption);
    d.SetValue(4);  // no entries yet: falls back to 0
    EXPECT_EQ(d.value(), 0);
    d.AddOptions({"Low", "Medium", "High"});
    std::vector<int> seen;
    d.onValueChanged.AddListener([&](int v) { seen.push_back(v); });
    // Three entries make 2 the last index, so 7 ends there and -1 below ends at 0.
    d.SetValue(7);
    EXPECT_EQ(d.value(), 2);
    EXPECT_EQ(caption.text, "High");
    d.SetValue(-1);
    EXPECT_EQ(d.value(), 0);
    // The caption follows a silent change as well; only the listeners are skipped, so 1 is missing
    // from the list below.
    d.SetValueWithoutNotify(1);
    EXPECT_EQ(caption.text, "Medium");
    EXPECT_EQ(seen, (std::vector<int>{2, 0}));
}

TEST(Toggle, NotifiesOnChangeButNotWithoutNotify) {
    auto world = MakeUiWorld();
    auto& t = world->CreateGameObject("T").AddComponent<Toggle>();
    int calls = 0;
    t.onValueChanged.AddListener([&](bool) { ++calls; });
    t.SetIsOnWithoutNotify(true);
    // Already on from the silent call, so this changes nothing and only the switch to off is
    // counted.
    t.SetIsOn(true);
    t.SetIsOn(false);
    EXPECT_FALSE(t.isOn());
    EXPECT_EQ(calls, 1);
}

TEST(InputField, TypesWithinTheLimitAndSubmitsOnce) {
    auto world = MakeUiWorld();
    auto& f = world->CreateGameObject("F").AddComponent<InputField>();
    f.characterLimit = 4;
    std::vector<std::string> submitted, ended;
    f.onSubmit.AddListener([&](const std::string& s) { submitted.push_back(s); });
    f.onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
    f.Type("ignored");  // not focused
    EXPECT_EQ(f.text(), "");
    f.ActivateInputField();
    f.Type("h\xC3\xA9llo");  // "héllo": five characters, six bytes
    // The limit counts characters, not bytes: these four take five bytes.
    EXPECT_EQ(f.text(), "h\xC3\xA9ll");
    f.Type("\b\b");
    EXPECT_EQ(f.text(), "h\xC3\xA9");
    f.Type("\b");
    EXPECT_EQ(f.text(), "h");  // the two-byte character goes as one
    // Submitting fires both events and drops the focus, which is why the second call adds nothing.
    f.Submit();
    f.Submit();  // no longer focused
    EXPECT_EQ(submitted, (std::vector<std::string>{"h"}));
    EXPECT_EQ(ended, (std::vector<std::string>{"h"}));
    EXPECT_FALSE(f.isFocused());
}

TEST(ScrollRect, ClampsPositionsAndCountsTheLinesThatFit) {
    auto world = MakeUiWorld();
    GameObject& canvas = MakeCanvas(*world);
    GameObject& view = MakeWidget(*world, canvas, "View", 0, 0, 200, 100);
    GameObject& content = MakeWidget(*world, view, "Content", 0, 0, 200, 500);
    auto& sr = view.AddComponent<ScrollRect>();
    sr.content = Ref<RectTransform>(content.GetComponent<RectTransform>());
    // Three lines take 90 of the 100 units and a fourth would need 120. A line height of 0 gives 0
    // instead of a division by zero.
    EXPECT_EQ(sr.LinesThatFit(30), 3);
    EXPECT_EQ(sr.LinesThatFit(0), 0);
    sr.Scroll({0, 200});  // 200 of the 400 hidden units
    EXPECT_FLOAT_EQ(sr.verticalNormalizedPosition(), 0.5f);
    EXPECT_FLOAT_EQ(sr.ContentOffset().y, 200);
    // Each axis is clamped to 0..1 by itself. Vertical 0 is the top, so the wheel below starts
    // there and ends halfway: 5 steps of 40 are 200 of the 400 hidden units.
    sr.SetNormalizedPosition({3, -1});
    EXPECT_EQ(sr.normalizedPosition(), (Vector2{1, 0}));
    UiPointer pointer(*world);
    sr.scrollSensitivity = 40;
    pointer.ScrollWheel({10, 10}, {0, -5});  // five steps down: 200 units
    EXPECT_FLOAT_EQ(sr.verticalNormalizedPosition(), 0.5f);
    pointer.ScrollWheel({500, 500}, {0, -5});  // not over the view
    EXPECT_FLOAT_EQ(sr.verticalNormalizedPosition(), 0.5f);
}

TEST(Image, AMissingPictureLogsAndShowsNothing) {
    auto world = MakeUiWorld();
    auto& img = world->CreateGameObject("I").AddComponent<Image>();
    EXPECT_TRUE(img.visible());  // no picture asked for: a plain rectangle
    // Unlike an image with no picture set, one whose picture is not found is hidden, and the log
    // names the path.
    img.SetSprite("GunImage/NoSuchGun");
    EXPECT_FALSE(img.visible());
    EXPECT_EQ(img.texture(), nullptr);
    EXPECT_TRUE(world->log().Contains("GunImage/NoSuchGun"));
    img.SetFillAmount(1.5f);
    EXPECT_EQ(img.fillAmount(), 1);
}
