// GunGame in a room: the list gives the kill limit and the score line, the round ends on the
// last step, a late joiner starts at the first weapon and every round starts there again.
#include <gtest/gtest.h>

#include "MatchFixture.h"
#include "game/common/m_PrefsHandler.h"
#include "game/match/r_GunGameController.h"

using namespace vx;
using namespace vx::testing;
using game::m_PrefsHandler;
using game::r_GunGameController;

namespace {

// Plays GunGame with several Worlds in one room, one for each player. Joined brings a World into
// the room, loads the test map with a weapon list added and spawns its player. The tests then
// raise a player's "Kills" property on the network, step the clients and read the weapon, score
// line and verdict from each World. The kill count is the index into the list, and the round is
// won on reaching the last entry.
class GunGameRoom : public MatchRoom {
protected:
    // The controller is added to the map's own JSON, so it loads as part of the scene with its
    // list already set.
    static nlohmann::json GunGameMap(nlohmann::json guns) {
        nlohmann::json map = Map();
        map["objects"].push_back(
            {{"name", "GunGame"},
             {"components", {{{"type", "r_GunGameController"}, {"m_Guns", std::move(guns)}}}}});
        return map;
    }
    World& Joined(const std::string& nick,
                  nlohmann::json guns = {"[WEP07]", "[WEP04]", "[WEP08]", "[WEP08]"}) {
        World& w = InRoom(nick, "Room", Room("GunGame", "[WEP02]"), SetUpGame);
        EXPECT_TRUE(
            w.sceneManager().LoadSceneFromJson("TestMap", GunGameMap(guns), "TestMap.json"));
        Step();
        Menu(w).SpawnPlayer("Team_1");
        return w;
    }
    // The added 0.5 rounds to the nearest step: a quotient of 19.9999 gives 20 steps, where a
    // plain cast would give 19.
    void StepFor(double seconds) { Step(static_cast<int>(seconds / kFrame + 0.5)); }
    static r_GunGameController& GunGame(World& w) { return *r_GunGameController::instance(w); }
    static FakeLaterParts& Hud(World& w) { return *w.FindObjectOfType<FakeLaterParts>(); }
    // Read from the given World's own preferences, so each player's verdicts are counted apart.
    static int Wins(World& w) { return m_PrefsHandler::GetInt(w, "Win"); }
    static int Loses(World& w) { return m_PrefsHandler::GetInt(w, "Lose"); }
};

TEST_F(GunGameRoom, TheLastStepEndsTheRoundAndEveryRoundAndLateJoinerStartsAtTheFirstWeapon) {
    World& ann = Joined("Ann");
    World& bob = Joined("Bob");
    StepFor(0.4);
    EXPECT_EQ(Menu(ann).KillLimit(), 3) << "four weapons: three kills to win, not the room's 15";
    // The list's first weapon is the allowed one, not the "[WEP02]" passed to Room.
    EXPECT_EQ(Allowed(ann), "[WEP07]");
    EXPECT_EQ(GunGame(ann).GetCurrentGunFromArray(), "[WEP07]");

    // Two kills select index 2, the third entry. Entries 2 and 3 are both "[WEP08]", so the code
    // alone cannot tell them apart and IsLastGun has to.
    Network::Of(ann).AddToPlayerCustomProperty("Kills", 2);
    StepFor(0.2);
    EXPECT_EQ(GunGame(ann).GetCurrentGunFromArray(), "[WEP08]");
    EXPECT_FALSE(GunGame(ann).IsLastGun());
    EXPECT_EQ(Hud(ann).lines[3], "Score:  (2/3)");
    World& cid = Joined("Cid");
    StepFor(0.4);
    EXPECT_EQ(GunGame(cid).GetCurrentGunFromArray(), "[WEP07]")
        << "a late joiner starts at the top";
    EXPECT_EQ(Hud(cid).lines[3], "Score:  (0/3)");
    EXPECT_EQ(Hud(cid).leading, "Ann");
    EXPECT_FALSE(Menu(cid).roundEnded);

    // The third kill reaches index 3, the end of the list, and also the limit of 3, so the round
    // ends for all three clients.
    Network::Of(ann).AddToPlayerCustomProperty("Kills", 1);
    StepFor(0.5);
    EXPECT_TRUE(GunGame(ann).IsLastGun());
    for (World* w : {&ann, &bob, &cid}) EXPECT_TRUE(Menu(*w).roundEnded) << w->name();
    EXPECT_EQ(Wins(ann), 1);
    EXPECT_EQ(Loses(bob), 1);
    EXPECT_EQ(Loses(cid), 1);

    StepFor(6.0);  // the 5 s wait, the reset and the respawn
    for (World* w : {&ann, &bob, &cid}) {
        EXPECT_FALSE(Menu(*w).roundEnded) << w->name();
        EXPECT_EQ(GunGame(*w).GetCurrentGunFromArray(), "[WEP07]") << w->name();
    }
    // The round stays ended over many frames; the sum shows that they added no second win or loss.
    EXPECT_EQ(Wins(ann) + Loses(ann), 1) << "one verdict for the round";
}

// The limit is normally the list's size less one. For one weapon that is 0, which a player without
// kills already meets, and for an empty list it is -1, so both fall back to defaultRoundKills.
TEST_F(GunGameRoom, ListsTooShortToWinByPlayToTheRoomsDefaultLimit) {
    struct Case {
        const char* what;
        nlohmann::json guns;
        std::string current;
    } cases[] = {{"none", nlohmann::json::array(), ""}, {"one", {"[WEP03]"}, "[WEP03]"}};
    for (auto& c : cases) {
        // The case name doubles as the nickname, which keeps the players distinct.
        World& w = Joined(c.what, c.guns);
        StepFor(0.4);
        EXPECT_EQ(Menu(w).KillLimit(), Menu(w).defaultRoundKills) << c.what;
        EXPECT_EQ(GunGame(w).GetCurrentGunFromArray(), c.current) << c.what;
        EXPECT_FALSE(Menu(w).roundEnded) << c.what << ": nobody has won with no kills";
    }
}

}  // namespace
