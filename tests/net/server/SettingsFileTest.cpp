// Service settings from JSON: known keys apply, anything else is an error.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "net/server/SettingsFile.h"

namespace vx::net {
namespace {

// Feeds parsed JSON to ApplySettingsJson and checks that good keys land in the settings, including
// a nested wire limit and region names turned into numbers, while bad input returns false.
TEST(SettingsFile, AppliesKnownKeysAndRejectsUnknownOnesOrWrongTypes) {
    ServiceSettings s;
    std::string error;
    ASSERT_TRUE(ApplySettingsJson(nlohmann::json::parse(
                                      R"({"maxActorsPerRoom": 8, "regions": ["eu", "ru"],
                                          "maxStringBytes": 300, "gameVersions": ["V2.0"]})"),
                                  s, &error))
        << error;
    EXPECT_EQ(s.maxActorsPerRoom, 8u);
    // Region numbers keep the order of the list: eu gives 0, ru gives 11.
    EXPECT_EQ(s.regions, (std::vector<std::uint8_t>{0, 11}));
    EXPECT_EQ(s.wire.maxStringBytes, 300u);

    // One case each: an unknown key, a wrong value type, an unknown region name, and a top level
    // that is not an object.
    for (const char* bad : {R"({"maxActors": 8})", R"({"maxActorsPerRoom": "many"})",
                            R"({"regions": ["mars"]})", R"([1, 2])"}) {
        ServiceSettings untouched;
        EXPECT_FALSE(ApplySettingsJson(nlohmann::json::parse(bad), untouched, &error)) << bad;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(untouched.maxActorsPerRoom, ServiceSettings{}.maxActorsPerRoom);
    }
}

}  // namespace
}  // namespace vx::net
