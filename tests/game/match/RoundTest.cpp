// Rounds: the win tests of each mode, one verdict per round and player, the draw, the kill
// limit in effect, the restart online and the end of an offline mission.
#include <gtest/gtest.h>

#include <fstream>

#include "MatchFixture.h"
#include "game/common/MatchEventLog.h"
#include "game/common/m_PrefsHandler.h"
#include "platform/net/NetworkView.h"

using namespace vx;
using namespace vx::testing;
using game::m_PrefsHandler;

namespace {

// Plays whole rounds across several worlds and checks the verdict that reaches each player. A
// typical test sets a kill limit, spawns characters, waits out the opening guard, raises a score
// or kill property and steps until the change has spread. Verdicts are read from the controller,
// from the HUD counters and from the "Win" and "Lose" preferences. Those preferences run on from
// round to round, so their sum is the number of verdicts a player has had.
class Rounds : public MatchRoom {
protected:
    static RoomOptions Limit(const std::string& mode, std::optional<int> kills) {
        RoomOptions o = Room(mode, "");
        // Room has already stored 15, so the case without a value must remove the key, or a
        // missing limit would be tested as 15.
        if (kills)
            o.customRoomProperties.Set("RoundKills", *kills);
        else
            o.customRoomProperties.Remove("RoundKills");
        return o;
    }
    static FakeLaterParts& Hud(World& w) { return *w.FindObjectOfType<FakeLaterParts>(); }
    static int Wins(World& w) { return m_PrefsHandler::GetInt(w, "Win"); }
    static int Loses(World& w) { return m_PrefsHandler::GetInt(w, "Lose"); }
    // The actor number identifies a player where the nickname cannot, as two players may share
    // one.
    static int Actor(World& w) { return Network::Of(w).player().ID; }
    // Past the 0.3 s in which no win test runs.
    void PastTheGuard() { StepFor(0.4); }
    // Adding 0.5 rounds to the nearest frame. A quotient of 23.9999 gives 24 steps, where plain
    // truncation would give 23.
    void StepFor(double seconds) { Step(static_cast<int>(seconds / kFrame + 0.5)); }

    std::filesystem::path OpenEvents(World& w) {
        // The file is named after the world, so two logs open at once need worlds with different
        // names.
        auto file = contentDir_ / (w.name() + ".jsonl");
        EXPECT_TRUE(game::MatchEventLog::Of(w).Open(file.string()));
        return file;
    }
    static std::vector<nlohmann::json> Events(const std::filesystem::path& file,
                                              const std::string& type) {
        std::vector<nlohmann::json> out;
        std::ifstream in(file);
        // One JSON document per line, and a malformed line throws. The tests here read the log
        // while it is still open, so they rely on an event being on disk by the time they look.
        for (std::string line; std::getline(in, line);)
            if (auto j = nlohmann::json::parse(line); j["type"] == type) out.push_back(j);
        return out;
    }
};

TEST_F(Rounds, TeamRoundEndsWithEachPlayersVerdictAndRestartsIntoTheSameTeams) {
    World& ann = Player("Ann", Limit("TDM", 3));
    World& bob = Player("Bob", Limit("TDM", 3));
    World& cid = Player("Cid", Limit("TDM", 3));  // stays a spectator
    // Opened before the first kill, so the counts of "round_end" and "restart" below cover the
    // whole test.
    const auto annEvents = OpenEvents(ann);
    Menu(ann).SpawnPlayer("Team_1");
    Menu(bob).SpawnPlayer("Team_2");
    PastTheGuard();
    // Kills credited by two clients in the same step both count.
    Network::Of(ann).AddToRoomCustomProperty("Team1Score", 1);
    // A second client adds to the same key before the first change has gone round. The sum must be
    // 2: if each client wrote its own total, the result would be 1.
    Network::Of(cid).AddToRoomCustomProperty("Team1Score", 1);
    Network::Of(bob).AddToRoomCustomProperty("Team2Score", 2);
    Step(5);
    EXPECT_EQ(Menu(cid).team1Score, 2);
    EXPECT_EQ(Hud(bob).lines[1], "Team_1:  (2/3)");
    EXPECT_EQ(Hud(bob).lines[2], "Team_2:  (2/3)");
    EXPECT_FALSE(Menu(ann).roundEnded);

    // 2 + 1 reaches the limit of 3 while team 2 stays at 2. The kill is credited by a player of
    // the other team, so the verdict cannot depend on who wrote the score.
    Network::Of(bob).AddToRoomCustomProperty("Team1Score", 1);
    Step(5);
    for (World* w : {&ann, &bob, &cid}) EXPECT_TRUE(Menu(*w).roundEnded) << w->name();
    EXPECT_EQ(Wins(ann), 1);
    EXPECT_EQ(Hud(ann).wins, 1);
    for (World* w : {&bob, &cid}) {  // the spectator loses too
        EXPECT_EQ(Loses(*w), 1) << w->name();
        EXPECT_EQ(Hud(*w).loses, 1) << w->name();
        EXPECT_EQ(Wins(*w), 0) << w->name();
    }
    auto ends = Events(annEvents, "round_end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["winner"], "Team_1");
    EXPECT_EQ(ends[0]["verdict"], "win");
    EXPECT_EQ(ends[0]["team1"], 3);
    // The list of players includes the spectator: Ann, Bob and Cid.
    EXPECT_EQ(ends[0]["players"].size(), 3u);

    StepFor(5.6);  // the round-end wait and the restart gap
    for (World* w : {&ann, &bob, &cid}) {
        EXPECT_FALSE(Menu(*w).roundEnded) << w->name();
        EXPECT_EQ(RoomProp(*w, "Team1Score"), NetValue(0)) << w->name();
        EXPECT_EQ(Prop(*w, "Kills"), NetValue(0)) << w->name();
        EXPECT_EQ(Hud(*w).resets, 1) << w->name();
    }
    // The restart publishes the team again, so a player keeps it without choosing anew.
    EXPECT_EQ(Prop(ann, "TeamName"), NetValue("Team_1"));
    EXPECT_EQ(Prop(bob, "TeamName"), NetValue("Team_2"));
    EXPECT_TRUE(Menu(ann).Player && Menu(bob).Player);
    EXPECT_FALSE(Menu(cid).Player) << "a spectator is not spawned";
    EXPECT_EQ(Events(annEvents, "restart").size(), 1u);

    // The last round's scores give no second verdict; the next round is decided afresh.
    PastTheGuard();
    EXPECT_FALSE(Menu(ann).roundEnded);
    // Team 2 goes from the reset 0 straight to 3, which turns the result round: Bob now has one
    // win and one loss, and so does Ann.
    Network::Of(ann).AddToRoomCustomProperty("Team2Score", 3);
    Step(5);
    EXPECT_EQ(Wins(bob), 1);
    EXPECT_EQ(Loses(ann), 1);
    // Two rounds, two verdicts each. A repeated verdict in either round would make a sum of 3.
    for (World* w : {&ann, &bob, &cid}) EXPECT_EQ(Wins(*w) + Loses(*w), 2) << w->name();
}

TEST_F(Rounds, TheRoundStillEndsAndRestartsWhenTheMasterLeavesMidRound) {
    World& ann = Player("Ann", Limit("TDM", 3));
    World& bob = Player("Bob", Limit("TDM", 3));
    World& cid = Player("Cid", Limit("TDM", 3));
    Menu(ann).SpawnPlayer("Team_1");
    Menu(bob).SpawnPlayer("Team_2");
    Menu(cid).SpawnPlayer("Team_1");
    PastTheGuard();
    // One short of the limit, so the round is still undecided when the master goes.
    Network::Of(ann).AddToRoomCustomProperty("Team1Score", 2);
    Step(5);
    Menu(ann).LeaveRoom();
    StepFor(0.5);
    // An assertion and not an expectation, since the rest of the test is about Bob doing the
    // master's work.
    ASSERT_TRUE(Network::Of(bob).isMasterClient());
    // The departed master's two kills still stand in the room, so this one makes 3.
    Network::Of(cid).AddToRoomCustomProperty("Team1Score", 1);
    Step(5);
    EXPECT_EQ(Wins(cid), 1);
    EXPECT_EQ(Loses(bob), 1);
    StepFor(5.6);
    // The new master resets the scores: nobody ends the next round on the old ones.
    for (World* w : {&bob, &cid}) {
        EXPECT_FALSE(Menu(*w).roundEnded) << w->name();
        EXPECT_EQ(RoomProp(*w, "Team1Score"), NetValue(0)) << w->name();
    }
    PastTheGuard();
    // Had the old score of 3 survived the restart, the win test would have run on it after the
    // guard and the sums would be 2.
    for (World* w : {&bob, &cid}) EXPECT_EQ(Wins(*w) + Loses(*w), 1) << w->name();
}

TEST_F(Rounds, ALateJoinerSeesTheScoresSoFarAndPlaysTheRoundOn) {
    World& ann = Player("Ann", Limit("TDM", 3));
    Menu(ann).SpawnPlayer("Team_1");
    PastTheGuard();
    Network::Of(ann).AddToRoomCustomProperty("Team1Score", 2);
    Step(5);
    World& bob = Player("Bob", Limit("TDM", 3));
    Menu(bob).SpawnPlayer("Team_2");
    PastTheGuard();
    // Bob was not there when the score changed, so his controller must have taken the 2 from the
    // room's properties on entry.
    EXPECT_EQ(Menu(bob).team1Score, 2);
    EXPECT_EQ(Hud(bob).lines[1], "Team_1:  (2/3)");
    EXPECT_FALSE(Menu(bob).roundEnded);
    // Team 2 goes from 0 to 3 against 2, on a write by the late joiner, and the player who was
    // there from the start loses.
    Network::Of(bob).AddToRoomCustomProperty("Team2Score", 3);
    Step(5);
    EXPECT_EQ(Wins(bob), 1);
    EXPECT_EQ(Loses(ann), 1);
}

TEST_F(Rounds, BothTeamsAtTheLimitInOneStepIsADrawWithNoVerdict) {
    World& ann = Player("Ann", Limit("TDM", 3));
    World& bob = Player("Bob", Limit("TDM", 3));
    Menu(ann).SpawnPlayer("Team_1");
    Menu(bob).SpawnPlayer("Team_2");
    PastTheGuard();
    Network::Of(ann).AddToRoomCustomProperty("Team1Score", 3);
    // There must be no step between the two writes. With one, team 1 would stand alone at the
    // limit and win.
    Network::Of(bob).AddToRoomCustomProperty("Team2Score", 3);
    Step(5);
    for (World* w : {&ann, &bob}) {
        EXPECT_TRUE(Menu(*w).roundEnded) << w->name();
        EXPECT_EQ(Wins(*w) + Loses(*w), 0) << w->name();
        // The panels are checked apart from the preferences, because a draw must leave both
        // untouched.
        EXPECT_EQ(Hud(*w).wins + Hud(*w).loses, 0) << w->name();
    }
    StepFor(5.6);
    for (World* w : {&ann, &bob}) EXPECT_FALSE(Menu(*w).roundEnded) << w->name();
}

TEST_F(Rounds, FreeForAllWinnerIsMatchedByActorAndEveryoneJudgesOnce) {
    World& ann = Player("Ann", Limit("DM", 3));
    World& twin = Player("Ann", Limit("DM", 3));  // the same nickname
    World& cid = Player("Cid", Limit("DM", 3));
    const auto cidEvents = OpenEvents(cid);
    // The three share a team on purpose: in this mode being on the winner's team does not help,
    // and the other two still lose.
    for (World* w : {&ann, &twin, &cid}) Menu(*w).SpawnPlayer("Team_1");
    PastTheGuard();
    Network::Of(ann).AddToPlayerCustomProperty("Kills", 2);
    Step(5);
    EXPECT_EQ(Hud(cid).leading, "Ann");
    EXPECT_EQ(Hud(ann).lines[3], "Score:  (2/3)");
    Network::Of(ann).AddToPlayerCustomProperty("Kills", 1);
    // Longer than the five steps of the team tests, because the win is announced by a remote call
    // after the kill count arrives, and closing the room has to reach Cid as well.
    StepFor(1.0);
    EXPECT_FALSE(Network::Of(cid).room()->open) << "the master closes the room to joiners";
    EXPECT_EQ(Wins(ann), 1);
    EXPECT_EQ(Loses(twin), 1) << "a namesake of the winner has not won";
    EXPECT_EQ(Loses(cid), 1);
    for (World* w : {&ann, &twin, &cid}) EXPECT_EQ(Wins(*w) + Loses(*w), 1) << w->name();
    auto ends = Events(cidEvents, "round_end");
    ASSERT_EQ(ends.size(), 1u);
    // The log names the winner by actor number here, while a team round logs the team's name.
    EXPECT_EQ(ends[0]["winner"], Actor(ann));

    // With the second above this makes 6 seconds since the deciding kill, enough for the round-end
    // wait and the restart gap.
    StepFor(5.0);
    EXPECT_TRUE(Network::Of(cid).room()->open) << "reopened at the restart";
}

TEST_F(Rounds, TwoPlayersAtTheLimitInOneStepBothWinOnceAndTheRestLoseOnce) {
    World& ann = Player("Ann", Limit("DM", 2));
    World& bob = Player("Bob", Limit("DM", 2));
    World& cid = Player("Cid", Limit("DM", 2));
    for (World* w : {&ann, &bob, &cid}) Menu(*w).SpawnPlayer("Team_1");
    PastTheGuard();
    Network::Of(ann).AddToPlayerCustomProperty("Kills", 2);
    // Written without a step in between, so that both players stand at the limit before either win
    // is announced.
    Network::Of(bob).AddToPlayerCustomProperty("Kills", 2);
    StepFor(1.0);  // both announce both: four calls reach every client
    EXPECT_EQ(Wins(ann), 1);
    EXPECT_EQ(Wins(bob), 1);
    EXPECT_EQ(Loses(cid), 1);
    // Repeated calls must change nothing: Cid would otherwise collect several losses, and Ann
    // would get a loss from the call that names Bob.
    for (World* w : {&ann, &bob, &cid}) EXPECT_EQ(Wins(*w) + Loses(*w), 1) << w->name();
}

TEST_F(Rounds, ACallNamingAPlayerShortOfTheLimitEndsNothing) {
    World& ann = Player("Ann", Limit("DM", 3));
    World& bob = Player("Bob", Limit("DM", 3));
    for (World* w : {&ann, &bob}) Menu(*w).SpawnPlayer("Team_1");
    PastTheGuard();
    auto* view = Menu(bob).GetComponent<NetworkView>();
    // Sends the win call by hand with Bob's real name and actor number, but he has 0 of 3 kills.
    // Each receiver has to check the count itself, and AllViaServer includes the sender, so both
    // logs show the refusal.
    view->RPC("DMWin", RpcTarget::AllViaServer, std::string("Bob"), Actor(bob));
    Step(5);
    for (World* w : {&ann, &bob}) {
        EXPECT_FALSE(Menu(*w).roundEnded) << w->name();
        EXPECT_TRUE(w->log().Contains("has not reached 3 kills: ignored")) << w->name();
    }
}

TEST_F(Rounds, AMissingZeroOrNegativeKillLimitIsTheDefault) {
    for (std::optional<int> kills : {std::optional<int>(), std::optional<int>(0),
                                     std::optional<int>(-4)}) {
        const std::string label = kills ? std::to_string(*kills) : "missing";
        SCOPED_TRACE(label);
        // Each case gets its own room, since joining an existing one would bring that room's limit
        // along.
        World& w = Player("P" + label, Limit("DM", kills), "Room " + label);
        Menu(w).SpawnPlayer("Team_1");
        PastTheGuard();
        EXPECT_EQ(Menu(w).KillLimit(), Menu(w).defaultRoundKills);
        // One kill is the telling case: used as they are, limits of 0 and -4 would already be
        // reached here.
        Network::Of(w).AddToPlayerCustomProperty("Kills", 1);
        Step(10);
        EXPECT_FALSE(Menu(w).roundEnded);
        // Added to the kill above, this gives exactly defaultRoundKills, so the round must end at
        // the limit and not one kill later.
        Network::Of(w).AddToPlayerCustomProperty("Kills", Menu(w).defaultRoundKills - 1);
        Step(10);
        EXPECT_TRUE(Menu(w).roundEnded);
        EXPECT_EQ(Wins(w), 1);
    }
}

TEST_F(Rounds, AWonMissionIsMarkedAndTheNextUnlockedOnlyWhenItHasNoMarkYet) {
    for (bool nextWonBefore : {false, true}) {
        SCOPED_TRACE(nextWonBefore);
        PropertyTable p;
        p.Set("GameMode", std::string("DM"));
        p.Set("RoundKills", 2);
        p.Set("MapUID", std::string("m1"));
        p.Set("NextMapUID", std::string("m2"));
        World& w = OfflinePlayer(p);
        // Marks the next mission as won before this one ends, so the code that unlocks it finds a
        // key already there.
        if (nextWonBefore) m_PrefsHandler::SetBool(w, "m2", true);
        Menu(w).SpawnPlayer("Team_1");
        for (int i = 0; i < 20; ++i) w.Step(kFrame);
        Network::Of(w).AddToPlayerCustomProperty("Kills", 2);
        for (int i = 0; i < 10; ++i) w.Step(kFrame);
        EXPECT_TRUE(Menu(w).roundEnded);
        EXPECT_EQ(Wins(w), 1);
        EXPECT_TRUE(m_PrefsHandler::GetBool(w, "m1"));
        EXPECT_TRUE(m_PrefsHandler::HasKey(w, "m2"));
        // A key holding false means unlocked but not yet won. The first pass expects that new
        // false, and the second expects the earlier true to survive.
        EXPECT_EQ(m_PrefsHandler::GetBool(w, "m2"), nextWonBefore);
        // Offline, the wait after the round ends in the menu scene and not in a restart.
        for (int i = 0; i < static_cast<int>(6.5f / kFrame); ++i) w.Step(kFrame);
        EXPECT_EQ(w.sceneManager().activeSceneName(), "MainSP");
    }
}

}  // namespace
