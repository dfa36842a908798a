// GunGame on a shipped map with a shipped character: the weapon in hand follows the kills,
// including kills counted after their step looked and kills that land while a step waits.
#include <gtest/gtest.h>

#include "game/GameSetup.h"
#include "game/match/RoomMultiplayerMenu.h"
#include "game/match/r_GunGameController.h"
#include "game/weapons/WeaponManager.h"
#include "platform/net/Network.h"

using namespace vx;
using namespace vx::game;

namespace {

class ShippedGunGame : public ::testing::Test {
protected:
    void SetUp() override {
        ClientOptions o;
        o.logToConsole = false;
        o.network.offlineMode = true;
        world = CreateGameWorld(o);
        Network& net = Network::Of(*world);
        RoomOptions room;
        room.customRoomProperties.Set("GameMode", std::string("GunGame"));
        net.CreateRoom("Offline1", room);
        for (int i = 0; i < 10 && !net.inRoom(); ++i) world->Step(0.02f);
        ASSERT_TRUE(world->sceneManager().LoadSceneNow("Royale"));
        world->Step(0.02f);
        menu = world->Instance<RoomMultiplayerMenu>().Get();
        gunGame = r_GunGameController::instance(*world);
        ASSERT_TRUE(menu && gunGame);
        menu->SpawnPlayer("Team_1");
        StepFor(0.2);
    }
    void StepFor(double s) {
        for (int i = 0; i < static_cast<int>(s * 50); ++i) world->Step(0.02f);
    }
    // The code of the weapon the local character holds, "" with none.
    std::string Held() {
        auto* m = menu->Player ? menu->Player->GetComponentInChildren<WeaponManager>() : nullptr;
        int slot = m ? m->HeldSlot() : -1;
        if (slot < 0) return "";
        return std::string(slot < 9 ? "[WEP0" : "[WEP") + std::to_string(slot + 1) + "]";
    }
    void Kill() { Network::Of(*world).AddToPlayerCustomProperty("Kills", 1); }
    std::string Gun(int i) { return gunGame->m_Guns.at(static_cast<size_t>(i)); }

    std::unique_ptr<World> world;
    RoomMultiplayerMenu* menu = nullptr;
    r_GunGameController* gunGame = nullptr;
};

TEST_F(ShippedGunGame, EachKillHandsOnTheNextWeaponAndNoKillIsLostOnTheWay) {
    ASSERT_GE(gunGame->m_Guns.size(), 6u);
    EXPECT_EQ(menu->RoundKills, static_cast<int>(gunGame->m_Guns.size()) - 1);
    EXPECT_EQ(Held(), Gun(0));

    Kill();
    menu->OnLocalKill();
    StepFor(0.1);
    EXPECT_EQ(Held(), Gun(0)) << "the change waits its delay";
    StepFor(0.4);
    EXPECT_EQ(Held(), Gun(1));

    // Two kills inside one wait: one step, straight to the second kill's weapon.
    Kill();
    menu->OnLocalKill();
    StepFor(0.1);
    Kill();
    menu->OnLocalKill();
    StepFor(0.5);
    EXPECT_EQ(Held(), Gun(3));

    // The count comes back from the service after the step has looked: it still moves on.
    menu->OnLocalKill();
    StepFor(0.5);
    EXPECT_EQ(Held(), Gun(3));
    Kill();
    StepFor(1.0);
    EXPECT_EQ(Held(), Gun(4));

    // A new life keeps its place in the list.
    menu->SpawnPlayer("Team_1");
    StepFor(0.2);
    EXPECT_EQ(Held(), Gun(4));
}

TEST_F(ShippedGunGame, TheShippedListEndsWithTheKnifeAndPastTheEndTheLastEntryStays) {
    const int n = static_cast<int>(gunGame->m_Guns.size());
    Network::Of(*world).SetPlayerCustomProperty("Kills", n - 2);
    menu->OnLocalKill();
    StepFor(1.0);
    EXPECT_EQ(Held(), "[WEP08]") << "the winning kill is a knife kill";
    Network::Of(*world).SetPlayerCustomProperty("Kills", n + 3);
    EXPECT_TRUE(gunGame->IsMaxArray());
    EXPECT_EQ(gunGame->GetCurrentGunFromArray(), Gun(n - 1));
    menu->OnLocalKill();
    StepFor(1.0);
    EXPECT_EQ(Held(), "[WEP08]");
    EXPECT_FALSE(gunGame->m_Changing);
}

}  // namespace
