// The match controller: entering offline and online rooms, allowed weapons, spawning and its
// failures, the ping report, mode music and fog, leaving and the scene change.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "MatchFixture.h"
#include "game/common/MatchEventLog.h"

using namespace vx;
using namespace vx::testing;
using game::RoomMultiplayerMenu;

namespace {

class MatchController : public MatchRoom {};

std::vector<nlohmann::json> Events(const std::filesystem::path& file, const std::string& type) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line);
        if (j["type"] == type) out.push_back(j);
    }
    return out;
}

int CountLogLines(World& w, const std::string& needle) {
    int n = 0;
    for (auto& line : w.log().Lines())
        if (line.text.find(needle) != std::string::npos) ++n;
    return n;
}

TEST_F(MatchController, MasterResetsScoresAndSwitchesWavesOffWhileAJoinerOnlyResetsItself) {
    World& master = Player("Ann", Room("TDM", "[WEP02][WEP07]"));
    Network::Of(master).SetRoomCustomProperty("Team1Score", 5);
    Step(3);
    World& joiner = Player("Bob", Room("TDM", ""));
    Step(3);
    // The joiner resets its own counters but not the room's scores, and sends no DisableWave.
    EXPECT_EQ(RoomProp(joiner, "Team1Score"), NetValue(5));
    EXPECT_EQ(Prop(joiner, "TeamName"), NetValue("Spectators"));
    EXPECT_EQ(Prop(joiner, "Kills"), NetValue(0));
    EXPECT_EQ(Prop(joiner, "Deaths"), NetValue(0));
    // Bots are the master's duty alone.
    EXPECT_GT(master.FindObjectOfType<FakeLaterParts>()->botFrames, 0);
    EXPECT_EQ(joiner.FindObjectOfType<FakeLaterParts>()->botFrames, 0);
    EXPECT_EQ(master.FindObjectOfType<FakeLaterParts>()->gunGameSetUps, 0);
    // The master's buffered DisableWave reached the joiner too.
    EXPECT_FALSE(master.FindObjectOfType<FakeWaves>(true)->enabled());
    EXPECT_FALSE(joiner.FindObjectOfType<FakeWaves>(true)->enabled());
    EXPECT_EQ(Menu(master).RoundKills, 15);
    EXPECT_EQ(Menu(master).maxAi, 6);
    EXPECT_EQ(Allowed(joiner), "[WEP02][WEP07]");
}

TEST_F(MatchController, AllowedWeaponsAtSetUpFollowTheModeAndTheRoom) {
    struct Case {
        const char* mode;
        const char* room;
        const char* weapons;
        const char* expected;  // starting from "[WEP01]"
    } cases[] = {
        {"DM", "A: DM", "[WEP03][WEP04]", "[WEP03][WEP04]"},
        {"DM", "B: DM", "WEP3", "[WEP01]"},          // no bracketed code: kept
        {"TDM", "E: TDM", "", "[WEP01]"},            // empty: the previous room's stay
        {"GunGame", "C: GunGame", "[WEP03]", "[WEP01]"},  // GunGame hands out its own
        {"TDM", "D: Wave Survival", "[WEP03]", "[WEP01]"},  // the name says waves
    };
    for (auto& c : cases) {
        World& w = Connected(std::string("P") + c.room, SetUpGame);
        Allowed(w) = "[WEP01]";
        Network::Of(w).CreateRoom(c.room, Room(c.mode, c.weapons));
        StepUntil([&] { return Network::Of(w).inRoom(); });
        ASSERT_TRUE(w.sceneManager().LoadSceneFromJson("TestMap", Map(), "TestMap.json"));
        EXPECT_EQ(Allowed(w), c.expected) << c.room;
    }
}

TEST_F(MatchController, OfflineSpawnsTheScenesCharacterOrTheTeamDefaultWhenItIsBroken) {
    PropertyTable p;
    p.Set("GameMode", std::string("TDM"));
    World& w = OfflinePlayer(p);
    Menu(w).SpawnPlayer("Team_1");
    w.Step(kFrame);
    EXPECT_EQ(Menu(w).Player->transform().childCount(), 5);
    EXPECT_TRUE(Menu(w).Player->transform().Find("Head"));
    // A body without its "Capsule" collider is refused, and the team's default stands in.
    auto broken = Character("Swat");
    broken["children"].erase(0);
    WriteTemplate("Characters/Team1/Swat__SpecialForce_01", broken);
    Menu(w).playerTeam1 = "Swat__SpecialForce_01";
    Menu(w).SpawnPlayer("Team_1");
    w.Step(kFrame);
    ASSERT_TRUE(Menu(w).Player);
    EXPECT_EQ(Menu(w).Player->name(), Network::Of(w).nickname());
    EXPECT_EQ(CountLogLines(w, "Swat__SpecialForce_01.json: Swat: Capsule: no collider tagged"),
              1);
    EXPECT_EQ(CountLogLines(w, "spawning the team's default \"Characters/Team1/Player1\""), 1);
}

TEST_F(MatchController, OfflineRoomTakesItsWeaponsAndMissionKeys) {
    PropertyTable p;
    p.Set("GameMode", std::string("DM"));
    p.Set("WeaponsAllowed", std::string("[WEP02][WEP03]"));
    p.Set("MaxBots", std::uint8_t{4});
    p.Set("MaxZombies", std::uint8_t{9});  // not the offline key
    p.Set("MapUID", std::string("m1"));
    p.Set("NextMapUID", std::string("m2"));
    World& w = OfflinePlayer(p);
    EXPECT_EQ(Allowed(w), "[WEP02][WEP03]");
    EXPECT_EQ(CountLogLines(w, "IN GAME WEAPONS ALLOWED ([WEP02][WEP03])"), 1);
    EXPECT_EQ(Menu(w).maxAi, 4);
    EXPECT_EQ(Menu(w).mapUID, "m1");
    EXPECT_EQ(Menu(w).nextMapUID, "m2");
    EXPECT_EQ(Menu(w).RoundKills, 0);  // the room has none
}

TEST_F(MatchController, WaveWeaponsReachEveryClientFromTheMasterOnly) {
    // A wave room whose name lacks the mode asks the waves at once; the master's calls are
    // buffered, so a later joiner gets them too.
    World& master = Player("Ann", Room("Wave Survival", "[WEP01]"), "Room");
    World& other = Player("Bob", Room("Wave Survival", ""), "Room");
    Step(3);
    for (World* w : {&master, &other}) {
        EXPECT_EQ(Allowed(*w), "[WEP04][WEP05]");
        EXPECT_TRUE(Menu(*w).ChangeWeaponAutomatically);
    }
    Allowed(master) = Allowed(other) = "[WEP01]";
    Menu(other).RecheckWaveWeapons();  // not master: nothing
    Step(3);
    EXPECT_EQ(Allowed(master), "[WEP01]");
    // A wave whose guns hold no code allows nothing; a counter past the list changes nothing.
    master.FindObjectOfType<FakeWaves>()->wave = 1;
    Menu(master).RecheckWaveWeapons();
    Step(3);
    EXPECT_EQ(Allowed(other), "");
    Allowed(master) = Allowed(other) = "[WEP08]";
    for (int bad : {2, -1}) {
        master.FindObjectOfType<FakeWaves>()->wave = bad;
        Menu(master).RecheckWaveWeapons();
    }
    Step(3);
    EXPECT_EQ(Allowed(other), "[WEP08]");
    EXPECT_EQ(CountLogLines(master, "is not in the wave list"), 2);
}

TEST_F(MatchController, SpawnPlayerPutsTheCharacterAtATeamPointAndHidesTheOverview) {
    std::filesystem::path events = contentDir_ / "events.jsonl";
    World& w = Player("Ann", Room("TDM", ""));
    ASSERT_TRUE(game::MatchEventLog::Of(w).Open(events.string()));
    Menu(w).SpawnPlayer("Team_2");
    Step(4);
    GameObject* body = Menu(w).Player.Get();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->name(), Network::Of(w).nickname());
    EXPECT_EQ(body->transform().position(), Vector3(-10, 0, 0));
    EXPECT_EQ(Prop(w, "TeamName"), NetValue("Team_2"));
    EXPECT_FALSE(w.Find("RoomCamera"));
    EXPECT_EQ(w.FindObjectOfType<FakeLaterParts>()->tabHidden, 1);
    EXPECT_EQ(w.FindObjectOfType<FakeLaterParts>()->mode, "TDM");
    // Spawning again replaces the character; team 1 has no "Player1" in the profile, so its
    // default is used.
    Ref<GameObject> first(body);
    Menu(w).SpawnPlayer("Team_1");
    Step(4);
    EXPECT_FALSE(first);
    float x = Menu(w).Player->transform().position().x;
    EXPECT_TRUE(x == 10 || x == 11);
    game::MatchEventLog::Of(w).Close();
    auto spawns = Events(events, "spawn");
    ASSERT_EQ(spawns.size(), 2u);
    EXPECT_EQ(spawns[0]["team"], "Team_2");
    EXPECT_EQ(spawns[0]["template"], "Characters/Team2/Player2");
    EXPECT_EQ(spawns[0]["position"], nlohmann::json({-10, 0, 0}));
    EXPECT_EQ(spawns[1]["template"], "Characters/Team1/Player1");
    EXPECT_EQ(Events(events, "joined").size(), 0u);  // the log opened after joining
}

TEST_F(MatchController, SpawnFailuresLeaveNoBodyAndKeepTheControllerUsable) {
    World& w = Player("Ann", Room("TDM", ""));
    Menu(w).SpawnPlayer("Team_1");
    Step(4);
    Ref<GameObject> body = Menu(w).Player;
    ASSERT_TRUE(body);
    // Spectators: the old body goes, nobody spawns, the overview and tab are hidden anyway.
    Menu(w).SpawnPlayer("Spectators");
    Step(4);
    EXPECT_FALSE(body);
    EXPECT_FALSE(Menu(w).Player);
    EXPECT_EQ(Prop(w, "TeamName"), NetValue("Spectators"));
    EXPECT_FALSE(w.Find("RoomCamera"));
    // An unknown team joins as a spectator rather than publishing a name nobody can place.
    Menu(w).SpawnPlayer("Blue Team");
    Step(4);
    EXPECT_EQ(Prop(w, "TeamName"), NetValue("Spectators"));
    EXPECT_EQ(CountLogLines(w, "unknown team \"Blue Team\""), 1);

    // No spawn point left, or no template at all: no body, and the overview comes back on.
    Menu(w).roomCamera->SetActive(true);
    w.Destroy(*w.Find("Spawns/Z1"));
    Step();
    Menu(w).SpawnPlayer("Zombie");
    Step(4);
    EXPECT_FALSE(Menu(w).Player);
    EXPECT_EQ(CountLogLines(w, "has no spawn point"), 1);
    EXPECT_TRUE(Menu(w).roomCamera->activeSelf());
    std::filesystem::remove(contentDir_ / "resources/Characters/Team2/Player2.json");
    Menu(w).SpawnPlayer("Team_2");
    Step(4);
    EXPECT_FALSE(Menu(w).Player);
    EXPECT_EQ(CountLogLines(w, "nothing to spawn"), 1);
    EXPECT_EQ(Prop(w, "TeamName"), NetValue("Team_2"));
    // And it still spawns where it can.
    Menu(w).SpawnPlayer("Team_1");
    Step(4);
    EXPECT_TRUE(Menu(w).Player);
}

TEST_F(MatchController, PingIsReportedEveryIntervalAndEveryFrameWhenTheIntervalIsNotPositive) {
    World& w = Player("Ann", Room("DM", ""));
    int writes = 0;
    struct PingWatch : Component {
        int* count = nullptr;
        void OnPlayerPropertiesChanged(const NetworkPlayer& p, const PropertyTable& c) override {
            if (p.isLocal && c.Has("Ping")) ++*count;
        }
    };
    w.CreateGameObject("Watch").AddComponent<PingWatch>().count = &writes;
    Step(static_cast<int>(12 / kFrame));  // 12 s at 5 s a report
    EXPECT_GE(writes, 2);
    EXPECT_LE(writes, 3);
    for (float rate : {0.0f, -1.0f}) {
        Menu(w).updateRate = rate;
        writes = 0;
        Step(10);  // would never return if the report looped
        EXPECT_GE(writes, 9) << rate;
        EXPECT_LE(writes, 10) << rate;
    }
}

TEST_F(MatchController, WinTestsWaitAFewTenthsOfASecondAfterEntering) {
    World& w = Player("Ann", Room("DM", ""));
    EXPECT_TRUE(Menu(w).delayAction);
    Step(static_cast<int>(0.35f / kFrame));
    EXPECT_FALSE(Menu(w).delayAction);
}

TEST_F(MatchController, MusicAndFogFollowTheMode) {
    struct Case {
        const char* mode;
        bool zombies;
    } cases[] = {{"DM", false}, {"TDM", false}, {"GunGame", false}, {"Zombies", true},
                 {"Wave Survival", true}};
    for (auto& c : cases) {
        World& w = Connected(std::string("P") + c.mode, SetUpGame);
        Network::Of(w).CreateRoom(std::string("R ") + c.mode, Room(c.mode, ""));
        StepUntil([&] { return Network::Of(w).inRoom(); });
        w.render().fog = !c.zombies;
        ASSERT_TRUE(w.sceneManager().LoadSceneFromJson("TestMap", Map(), "TestMap.json"));
        Step();
        EXPECT_EQ(w.render().fog, c.zombies) << c.mode;
        EXPECT_EQ(Menu(w).audioZombieMode->activeSelf(), c.zombies) << c.mode;
        EXPECT_EQ(Menu(w).audioTdmDm->activeSelf(), !c.zombies) << c.mode;
        EXPECT_EQ(Menu(w).AISpawnPoints.size(), 1u);  // the scene's "waveSpawn" points
        EXPECT_EQ(w.FindObjectOfType<FakeLaterParts>()->gunGameSetUps,
                  std::string(c.mode) == "GunGame" ? 1 : 0);
    }
}

TEST_F(MatchController, LeavingAsMasterHandsTheRoleOnAndReturnsToTheMenuAfterTheFade) {
    World& ann = Player("Ann", Room("TDM", ""));
    World& bob = Player("Bob", Room("TDM", ""));
    World& cat = Player("Cat", Room("TDM", ""));
    Step(3);
    ASSERT_TRUE(Network::Of(ann).isMasterClient());
    Menu(ann).SpawnPlayer("Team_1");
    Step(2);
    Menu(ann).LeaveRoom();
    StepUntil([&] { return !Network::Of(ann).inRoom(); });
    Step(3);
    // The next actor after the master, not merely the lowest one left.
    EXPECT_TRUE(Network::Of(bob).isMasterClient());
    EXPECT_FALSE(Network::Of(cat).isMasterClient());
    EXPECT_FALSE(ann.isMessageQueueRunning);
    EXPECT_EQ(ann.sceneManager().activeSceneName(), "TestMap");
    EXPECT_TRUE(Menu(ann).roomCamera->activeSelf());
    ann.time().timeScale = 0;  // a paused game still gets out
    Step(static_cast<int>(1.1f / kFrame));
    EXPECT_EQ(CountLogLines(ann, "Scene \"Main\" couldn't be loaded"), 1);  // no menu here
}

TEST_F(MatchController, LeavingOfflineStopsTheHousekeepingAndLoadsTheOfflineMenu) {
    PropertyTable p;
    p.Set("GameMode", std::string("DM"));
    World& w = OfflinePlayer(p);
    std::filesystem::path events = contentDir_ / "events.jsonl";
    ASSERT_TRUE(game::MatchEventLog::Of(w).Open(events.string()));
    w.input().SetCursorLocked(true);
    Menu(w).LeaveRoom();
    EXPECT_TRUE(Menu(w).isLeaving);
    EXPECT_FALSE(w.input().cursorLocked());
    for (int i = 0; i < 60; ++i) w.Step(kFrame);
    EXPECT_EQ(w.sceneManager().activeSceneName(), "MainSP");
    game::MatchEventLog::Of(w).Close();
    auto left = Events(events, "left");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]["reason"], "leave");
    EXPECT_EQ(left[0]["actor"], 1);  // the offline room's one player
}

TEST_F(MatchController, MapsWithATeamWithoutSpawnPointsAreRefusedAtLoad) {
    World& w = AddWorld("Solo", SetUpGame);
    auto map = Map();
    auto& menu = map["objects"].back()["components"][2];
    menu["team_2"]["spawnPoints"] = nlohmann::json::array();
    EXPECT_FALSE(w.sceneManager().LoadSceneFromJson("TestMap", map, "TestMap.json"));
    EXPECT_EQ(CountLogLines(w, "TestMap.json"), 1);
    EXPECT_EQ(CountLogLines(w, "team_2"), 1);
    EXPECT_EQ(CountLogLines(w, "at least one spawn point"), 1);
    menu["team_2"]["spawnPoints"] = {"Spawns/Nowhere"};
    EXPECT_FALSE(w.sceneManager().LoadSceneFromJson("TestMap", map, "TestMap.json"));
    EXPECT_EQ(CountLogLines(w, "Spawns/Nowhere"), 1);
}

}  // namespace
