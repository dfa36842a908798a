// The kill feed: three lines at most, three seconds each, texts bounded and their tags shown
// as typed.
#include <gtest/gtest.h>

#include "game/weapons/WhoKilledWho.h"
#include "platform/engine/World.h"
#include "platform/net/NetworkTypes.h"
#include "platform/ui/RichText.h"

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

}  // namespace
}  // namespace vx::game::test
