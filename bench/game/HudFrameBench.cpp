// What the HUD and the view's motion cost per frame in a 16-player match: the HUD's frame and
// late passes with sixteen rows refreshed and moved to their lists, the rows' texts, crosshair,
// ammunition feed, weapon clips, scope, kill target, blood overlay, bob, sway and footsteps,
// called as the World calls them, on an offline Royale match with the local player armed.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "game/GameSetup.h"
#include "game/common/GameKeys.h"
#include "game/hud/AmmoDisplay.h"
#include "game/hud/WeaponAnimation.h"
#include "game/hud/WeaponCrosshair.h"
#include "game/hud/r_BloodyScreen.h"
#include "game/hud/r_GameUIController.h"
#include "game/hud/r_InGameUI.h"
#include "game/hud/r_PlayerListItem.h"
#include "game/match/MatchLauncher.h"
#include "game/match/RoomMultiplayerMenu.h"
#include "game/player/CameraBob.h"
#include "game/player/FPSSoundController.h"
#include "game/player/WalkSway.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/UiSystem.h"

namespace {

using namespace vx;
using namespace vx::game;

constexpr int kOthers = 15;

struct HudClient {
    HudClient() {
        ClientOptions o;
        o.logToConsole = false;
        o.network.offlineMode = true;
        world = CreateGameWorld(o);
        MatchLaunch launch;
        launch.map = "Royale";
        std::string error;
        if (!LaunchMatch(*world, launch, error)) throw std::runtime_error(error);
        for (int i = 0; i < 60; ++i) world->Step(1.0f / 60);
        hud = r_GameUIController::instance(*world);
        if (!hud) throw std::runtime_error("no HUD on the map");
        // Fifteen other players as the room would list them, on both teams.
        for (int i = 0; i < kOthers; ++i) {
            NetworkPlayer p;
            p.ID = 100 + i;
            p.nickname = "Player " + std::to_string(i) + " [" + std::to_string(i % 9) + "]";
            std::string team(vocabulary::TeamName(i % 2 ? TeamTitles::Team2 : TeamTitles::Team1));
            p.customProperties.Set(std::string(keys::player::TeamName), team);
            p.customProperties.Set(std::string(keys::player::Kills), i);
            p.customProperties.Set(std::string(keys::player::Deaths), i / 2);
            p.customProperties.Set(std::string(keys::player::Ping), 40 + i);
            others.push_back(p);
        }
        for (Component* c : CollectComponents()) parts.push_back(Ref<Component>(c));
    }

    std::vector<Component*> CollectComponents() {
        std::vector<Component*> out;
        auto add = [&](const auto& list) {
            for (auto* c : list) out.push_back(c);
        };
        add(world->FindObjectsOfType<WeaponCrosshair>());
        add(world->FindObjectsOfType<AmmoDisplay>());
        add(world->FindObjectsOfType<WeaponAnimation>());
        add(world->FindObjectsOfType<r_InGameUI>());
        add(world->FindObjectsOfType<r_BloodyScreen>());
        add(world->FindObjectsOfType<CameraBob>());
        add(world->FindObjectsOfType<WalkSway>());
        add(world->FindObjectsOfType<FPSSoundController>());
        return out;
    }

    // One frame of every HUD and view-motion callback, in the World's order.
    void Frame() {
        for (auto& r : parts)
            if (Component* c = r.Get()) c->FixedUpdate();
        hud->Update();
        // The team refresh of the fifteen others, as the room's list would feed it.
        for (const NetworkPlayer& p : others)
            hud->ControlContentItem(
                p.customProperties.Get<std::string>("TeamName") == "Team_1" ? TeamTitles::Team1
                                                                            : TeamTitles::Team2,
                p, *p.customProperties.Get<std::string>("TeamName"));
        for (const Players& e : hud->m_Players)
            if (r_PlayerListItem* row = e.myContentItem.Get()) row->Update();
        for (auto& r : parts)
            if (Component* c = r.Get()) c->Update();
        hud->LateUpdate();
        for (auto& r : parts)
            if (Component* c = r.Get()) c->LateUpdate();
        auto& list = UiSystem::Of(*world).MutableDrawList();
        list.clear();
        for (auto& r : parts)
            if (Component* c = r.Get()) c->OnGUI();
    }

    std::unique_ptr<World> world;
    r_GameUIController* hud = nullptr;
    std::vector<NetworkPlayer> others;
    std::vector<Ref<Component>> parts;
};

void BM_HudAndViewMotionSixteenPlayers(benchmark::State& state) {
    HudClient client;
    client.Frame();
    for (auto _ : state) client.Frame();
    state.counters["rows"] = static_cast<double>(client.hud->m_Players.size());
    state.counters["parts"] = static_cast<double>(client.parts.size());
}
BENCHMARK(BM_HudAndViewMotionSixteenPlayers)->Unit(benchmark::kMicrosecond);

}  // namespace
