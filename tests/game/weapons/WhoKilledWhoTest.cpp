// The kill feed: three lines at most, three seconds each, texts bounded and their tags shown
// as typed, drawn at the HUD's scale and clear of the touch controls.
#include <gtest/gtest.h>

#include "game/weapons/WhoKilledWho.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkTypes.h"
#include "platform/ui/RichText.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiSystem.h"

namespace vx::game::test {
namespace {

TEST(KillFeed, KeepsTheLastThreeLinesForThreeSeconds) {
    WorldOptions o;
    o.logToConsole = false;
    World world(std::move(o));
    auto& feed = world.CreateGameObject("Network").AddComponent<WhoKilledWho>();
    NetworkMessageInfo info;
    for (int i = 0; i < 5; ++i)
        feed.networkAddMessage("P" + std::to_string(i), "Q", "killed", "", info);
    ASSERT_EQ(feed.whoKillWho.size(), 3u);
    EXPECT_EQ(feed.whoKillWho.front().killer, "P2");
    EXPECT_EQ(feed.whoKillWho.back().killer, "P4");
    for (int i = 0; i < 14; ++i) world.Step(0.2f);
    EXPECT_EQ(feed.whoKillWho.size(), 3u);
    world.Step(0.2f);
    world.Step(0.2f);
    EXPECT_TRUE(feed.whoKillWho.empty());
}

TEST(KillFeed, TextsFromTheNetworkAreBoundedAndTheirTagsInert) {
    struct Case {
        std::string in, shown;
    };
    const Case cases[] = {
        {"Vesna [12]", "Vesna [12]"},
        {"<color=red>Boss</color>", "< color=red>Boss< /color>"},
        {"<size=300>BIG", "< size=300>BIG"},
        {"a <3 b", "a <3 b"},
        {std::string(60, 'x'), std::string(48, 'x')},
        // A two-byte letter across the limit is left out whole.
        {std::string(47, 'x') + "\xC3\xA9", std::string(47, 'x')},
    };
    for (const Case& c : cases) {
        std::string shown = WhoKillWho::FeedText(c.in);
        EXPECT_EQ(shown, c.shown) << c.in;
        // Nothing the feed shows is taken as a tag.
        EXPECT_EQ(RichText::Strip(shown), shown) << c.in;
    }
}

// The feed's commands of one kind as the last GUI pass recorded them.
std::vector<GuiCommand> Recorded(World& world, GuiCommandKind kind) {
    std::vector<GuiCommand> out;
    for (const GuiCommand& c : UiSystem::Of(world).DrawList())
        if (c.kind == kind) out.push_back(c);
    return out;
}

TEST(KillFeed, ScalesWithTheScreenAndEndsLeftOfTheTouchControlsItWouldCover) {
    WorldOptions o;
    o.logToConsole = false;
    World world(std::move(o));
    UiSystem& ui = InstallUi(world);
    auto& feed = world.CreateGameObject("Network").AddComponent<WhoKilledWho>();
    NetworkMessageInfo info;
    for (int i = 0; i < 3; ++i) feed.networkAddMessage("P", "Q", "killed", "", info);
    struct Case {
        int width, height;
        std::vector<UiRect> touch;
        int fontSize;
        float right;  // where the lines end
    };
    const Case cases[] = {
        {1280, 720, {}, 21, 1280},
        {2340, 1080, {}, 32, 2340},
        // A control beside the third line pushes all of them left; one below them does not.
        {1560, 720, {{1340, 160, 80, 80}, {1315, 355, 90, 90}}, 21, 1334},
        // Pushed left of one control onto another, the lines end left of that one too.
        {1560, 720, {{1500, 100, 40, 40}, {1300, 150, 60, 40}}, 21, 1294},
    };
    for (const Case& c : cases) {
        world.screen().width = c.width;
        world.screen().height = c.height;
        ui.touchControlAreas = c.touch;
        world.Step(0.02f);
        const auto boxes = Recorded(world, GuiCommandKind::Box);
        const auto words = Recorded(world, GuiCommandKind::Label);
        ASSERT_EQ(boxes.size(), 3u) << c.width;
        ASSERT_EQ(words.size(), 3u) << c.width;
        for (const GuiCommand& label : words) {
            EXPECT_EQ(label.style.fontSize, c.fontSize) << c.width;
            EXPECT_EQ(label.color, Color::White()) << "the names at their own colours' strength";
        }
        for (const GuiCommand& box : boxes) {
            EXPECT_NEAR(box.rect.xMax(), c.right, 0.5f) << c.width;
            EXPECT_NEAR(box.rect.width, c.width / 3.5f, 0.5f);
            for (const UiRect& t : c.touch) {
                const bool clear = box.rect.xMax() <= t.x || box.rect.yMax() <= t.y ||
                                   box.rect.y >= t.yMax();
                EXPECT_TRUE(clear) << "a line over a touch control at " << t.x << "," << t.y;
            }
        }
    }
    // A single line stays where it stood among three, though alone it would clear the control.
    world.screen().width = 1560;
    world.screen().height = 720;
    ui.touchControlAreas = {{1340, 160, 80, 80}};
    feed.whoKillWho.resize(1);
    world.Step(0.02f);
    const auto boxes = Recorded(world, GuiCommandKind::Box);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NEAR(boxes[0].rect.xMax(), 1334, 0.5f);
}

}  // namespace
}  // namespace vx::game::test
