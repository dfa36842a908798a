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
#include "game/match/RoomMultiplayerMenu.h"
#include "game/weapons/WeaponManager.h"
#include "platform/input/Input.h"
#include "tests/SanitizerRuns.h"
#include "tests/TempPath.h"
#include "tests/game/ShippedMaps.h"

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

class ArmedMap : public vx::test::ShippedMapTest {};

// Four minutes of fighting; the sanitizer build fights on the first map only.
TEST_P(ArmedMap, AutoplayFiresEveryKindHitsWallsAndCratesAndItsGrenadesPushCrates) {
    if (!vx::test::PlaysMap(MapIndex())) GTEST_SKIP() << "one map under the sanitizers";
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

TEST_P(ArmedMap, TheSpawnedPlayerHoldsWeaponOneAndSwitchesWithinTheRoomsListAndItsLoadout) {
    ClientOptions o;
    o.logToConsole = false;
    o.network.offlineMode = true;
    auto world = CreateGameWorld(o);
    ScriptedInput keys;
    world->input().AddSource(&keys);
    MatchLaunch launch;
    launch.map = GetParam();
    std::string error;
    ASSERT_TRUE(LaunchMatch(*world, launch, error)) << error;
    auto& menu = *world->Instance<RoomMultiplayerMenu>();
    GameObject& player = *menu.Player;
    auto step = [&](double s) {
        for (int i = 0; i < int(s * 60); ++i) world->Step(1.0f / 60);
    };
    auto tap = [&](KeyCode k) {
        keys.Press(k);
        step(0.05);
        keys.Release(k);
        step(0.7);  // past the half-second switch
    };
    step(0.5);
    auto* m = player.GetComponentInChildren<WeaponManager>();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->SlotCount(), 10);
    EXPECT_EQ(m->HeldSlot(), 0);
    EXPECT_TRUE(m->allWeapons[0]->gameObject().activeInHierarchy());
    Transform* others = player.transform().Find("Body/ThirdPersonWeapons");
    ASSERT_NE(others, nullptr);  // what the other players see, one model per weapon, by name
    ASSERT_EQ(others->children().size(), 10u);
    for (int s = 0; s < 10; ++s)
        EXPECT_EQ(others->children()[s]->gameObject().name(), m->allWeapons[s]->weaponName);
    EXPECT_EQ(menu.PlayerTeam(player), "Team_1");

    // The offline room allows weapons 2 to 9; a first start's loadout holds 1 to 3.
    tap(KeyCode::Alpha3);
    EXPECT_EQ(m->HeldSlot(), 2);
    tap(KeyCode::Alpha4);
    EXPECT_EQ(m->HeldSlot(), 2);
    EXPECT_GT(m->shownowepinroom, 0);
    tap(KeyCode::Alpha0);  // weapon 10: not in the room's list
    EXPECT_EQ(m->HeldSlot(), 2);
    // The room's list changes: everybody takes its first weapon.
    menu.RPCSetAllowedWeapons("[WEP02]");
    step(0.7);
    EXPECT_EQ(m->HeldSlot(), 1);
    EXPECT_FALSE(menu.ChangeWeaponAutomatically);
    world->input().RemoveSource(&keys);
}

INSTANTIATE_TEST_SUITE_P(Maps, ArmedMap, ::testing::ValuesIn(vx::test::kShippedMaps));

}  // namespace
}  // namespace vx::game
