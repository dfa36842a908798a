// Simulation driven in process: what is still on its way when the last round ends arrives
// before the logs are closed and counted.
#include "Simulation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "RoundReport.h"
#include "game/common/m_PrefsHandler.h"
#include "game/player/PlayerNetworkController.h"
#include "game/weapons/PlayerDamage.h"
#include "platform/net/Network.h"
#include "platform/net/NetworkView.h"
#include "tests/TempPath.h"

namespace {

namespace fs = std::filesystem;
using vx::game::PlayerDamage;

// The player's health on its own client (mine) or on another's copy of it.
PlayerDamage* HealthOf(vx::World& world, int actor, bool mine) {
    // Each client's world has its own copy of a player, so the owner id alone is ambiguous; isMine
    // tells the owner's copy from the others. The result is null when this world has no such copy.
    for (PlayerDamage* d : world.FindObjectsOfType<PlayerDamage>()) {
        auto* view = d->GetComponent<vx::NetworkView>();
        if (view && view->ownerId() == actor && view->isMine() == mine) return d;
    }
    return nullptr;
}

// Judged on the player's own client, not on the killer's copy, which can lag behind by the network
// delay. A player without a PlayerNetworkController counts as unprotected.
bool CanDie(vx::World& world, int actor) {
    PlayerDamage* own = HealthOf(world, actor, true);
    if (!own || own->weKilled || own->currentHp <= 0) return false;
    auto* pnc = own->GetComponent<vx::game::PlayerNetworkController>();
    return !pnc || !pnc->IsSpawnProtected;
}

int CountLines(const std::string& path, const std::string& needle) {
    std::ifstream in(path);
    int n = 0;
    // Counts lines, not occurrences: two matches in one line add 1. A file that cannot be opened
    // gives 0.
    for (std::string line; std::getline(in, line);) n += line.find(needle) != std::string::npos;
    return n;
}

// A shot that kills one frame before the simulator stops: the victim's client has counted the
// death, the killer's client learns of it only a round trip later.
TEST(Simulation, AKillCreditStillOnItsWayWhenTheLastRoundEndsIsCounted) {
    vx::sim::SimOptions o;
    o.clients = 3;
    o.mode = "DM";
    o.kills = 2;
    o.rounds = 1;
    o.seed = 5;
    o.latencyMs = 80;
    o.jitterMs = 30;
    o.loss = 0.05;
    o.scriptedKillsPerMinute = 12;
    o.out = vx::test::TempPath("vx-simulation-drain").string();
    fs::remove_all(o.out);
    vx::sim::Simulation sim(o);
    std::string error;
    ASSERT_TRUE(sim.Start(error)) << error;
    ASSERT_TRUE(sim.Run(error)) << error;

    auto& clients = sim.Clients();
    vx::World& killer = *clients[0].world;
    vx::World* victim = nullptr;
    int victimActor = 0;
    for (int frame = 0; frame < 300 && !victim; ++frame) {
        // Client 0 is the killer, so the search starts at 1. The victim must be able to die on its
        // own client and also exist on the killer's, where the shot is dealt.
        for (std::size_t i = 1; i < clients.size() && !victim; ++i) {
            const int actor = vx::Network::Of(*clients[i].world).player().ID;
            if (CanDie(*clients[i].world, actor) && HealthOf(killer, actor, false)) {
                victim = clients[i].world.get();
                victimActor = actor;
            }
        }
        // Steps only while nobody is found, so the state just checked still holds when the shot
        // falls.
        if (!victim) sim.Step();
    }
    ASSERT_NE(victim, nullptr) << "no player to shoot";
    HealthOf(killer, victimActor, false)->TotalDamage(PlayerDamage::kMaxDamage);
    // The damage has to travel to the victim's client first. Stepping stops as soon as that client
    // has counted the death, which leaves the news for the killer still under way when Finish is
    // called.
    for (int frame = 0; frame < 300 && !HealthOf(*victim, victimActor, true)->weKilled; ++frame)
        sim.Step();
    ASSERT_TRUE(HealthOf(*victim, victimActor, true)->weKilled);
    sim.Finish();

    const std::string victimLine = "\"victim\":" + std::to_string(victimActor);
    EXPECT_GE(CountLines(clients[0].eventLog, victimLine), 1) << "the killer never heard of it";
    std::vector<std::string> logs;
    std::vector<vx::sim::StoredVerdicts> stored;
    // Both lists are filled in client order, so entry i of the logs and of the stored verdicts
    // belongs to the same client.
    for (auto& c : clients) {
        logs.push_back(c.eventLog);
        stored.push_back({vx::game::m_PrefsHandler::GetInt(*c.world, "Win"),
                          vx::game::m_PrefsHandler::GetInt(*c.world, "Lose")});
    }
    const auto report = vx::sim::ReportRounds(logs, stored, o.rounds);
    EXPECT_TRUE(report.consistent) << report.text;
    EXPECT_EQ(report.text.find("!="), std::string::npos) << report.text;
    fs::remove_all(o.out);
}

}  // namespace
