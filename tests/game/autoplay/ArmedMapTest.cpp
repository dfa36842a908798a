// The armed simulated player on each shipped map, as `vortanex --autoplay --events` runs it: with
// every weapon in its loadout it fires each weapon kind, its shots hit walls and crates, and its
// grenades push the loose crates; the event log says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "game/GameSetup.h"
#include "game/autoplay/Autoplay.h"
#include "game/common/GameVocabulary.h"
#include "game/common/MatchEventLog.h"
#include "game/common/m_PrefsHandler.h"
#include "game/match/MatchLauncher.h"
#include "tests/TempPath.h"

namespace vx::game {
namespace {

struct RunLog {
    std::set<std::string> shotKinds;
    int wallHits = 0, crateHits = 0, pushingExplosions = 0, reloads = 0, switches = 0;
};

RunLog ReadLog(const std::string& file) {
    RunLog r;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        auto e = nlohmann::json::parse(line);
        std::string type = e["type"];
        if (type == "shot") r.shotKinds.insert(e["kind"].get<std::string>());
        if (type == "reload") ++r.reloads;
        if (type == "switch") ++r.switches;
        if (type == "explosion" && e["pushed"].get<int>() > 0) ++r.pushingExplosions;
        if (type != "hit") continue;
        std::string what = e["what"];
        r.wallHits += what.find("Wall") != std::string::npos;
        r.crateHits += what.find("Crate") != std::string::npos;
    }
    return r;
}

class ArmedMap : public ::testing::TestWithParam<const char*> {};

TEST_P(ArmedMap, AutoplayFiresEveryKindHitsWallsAndCratesAndItsGrenadesPushCrates) {
    // As `vortanex --offline --map M --autoplay --seed 5` plays it.
    constexpr uint64_t kSeed = 5;
    ClientOptions o;
    o.seed = kSeed;
    o.logToConsole = false;
    o.network.offlineMode = true;
    auto world = CreateGameWorld(o);
    // The loadout a player of high rank would pick: all ten.
    for (int slot = 0; slot < vocabulary::kWeaponCount; ++slot)
        m_PrefsHandler::SetInt(*world, vocabulary::WeaponCodeForSlot(slot) + "_Selected", 1);
    std::string log = vx::test::TempPath(std::string("vx_armed_") + GetParam() + ".jsonl").string();
    ASSERT_TRUE(MatchEventLog::Of(*world).Open(log));
    MatchLaunch launch;
    launch.map = GetParam();
    std::string error;
    ASSERT_TRUE(LaunchMatch(*world, launch, error)) << error;
    Autoplay::Attach(*world, kSeed, /*armed=*/true);
    for (int i = 0; i < 240 * 60; ++i) world->Step(1.0f / 60);
    const GunnerSummary summary = *Autoplay::Find(*world)->summary().gunner;
    Autoplay::Detach(*world);
    MatchEventLog::Of(*world).Close();

    RunLog r = ReadLog(log);
    EXPECT_EQ(r.shotKinds, (std::set<std::string>{"bullet", "pellets", "grenade", "knife"}));
    EXPECT_GT(r.wallHits, 0);
    EXPECT_GT(r.crateHits, 0);
    EXPECT_GT(r.pushingExplosions, 0);
    EXPECT_GT(r.reloads, 0);
    EXPECT_GE(r.switches, 4);
    EXPECT_GT(summary.bursts, 0);
    std::filesystem::remove(log);
}

INSTANTIATE_TEST_SUITE_P(Maps, ArmedMap, ::testing::Values("Royale", "Dockyard", "Outpost"));

}  // namespace
}  // namespace vx::game
