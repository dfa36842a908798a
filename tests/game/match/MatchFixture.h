// A room of Worlds that load a small map with the match controller, plus stand-ins for the HUD
// and the configured waves.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "RoomFixture.h"
#include "game/match/MatchHooks.h"
#include "game/match/RegisterMatchComponents.h"
#include "game/match/RoomMultiplayerMenu.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/physics/Physics.h"

namespace vx::testing {

class FakeWaves : public Component, public game::IConfiguredWaves {
public:
    int wave = 0;
    // Two waves: index 0 allows two bracketed codes, and index 1 has text without a code.
    // WaveCount is therefore 2, so a test can set wave to 2 or -1 to step outside the list.
    std::vector<std::string> guns = {"[WEP04][WEP05]", "no codes here"};
    int CurrentWave() const override { return wave; }
    int WaveCount() const override { return static_cast<int>(guns.size()); }
    // at() throws on an index outside the list, and -1 becomes a huge size_t, so it throws too. A
    // caller that skips the WaveCount check cannot get a plausible string back.
    std::string GunsAllowed(int i) const override { return guns.at(static_cast<size_t>(i)); }
};

// Stands in for the HUD, the bot spawner and GunGame, counting what the controller asks.
class FakeLaterParts : public Component,
                       public game::IMatchHud,
                       public game::IRoundHud,
                       public game::IMatchBots,
                       public game::IGunGameSetup {
public:
    std::string mode;
    int tabHidden = 0, removed = 0, botFrames = 0, gunGameSetUps = 0;
    int wins = 0, loses = 0, resets = 0, menuChecks = 0;  // panels shown, not hidden
    std::string leading;
    // Holds the latest text per line number. Reading a line that was never set through [] yields
    // an empty string, so a comparison fails without a crash.
    std::map<int, std::string> lines;
    void SetTeamScoreText(int line, int score, int limit, const std::string& name) override {
        lines[line] = name + ":  (" + std::to_string(score) + "/" + std::to_string(limit) + ")";
    }
    void SetLeadingPlayer(const std::string& nickname) override { leading = nickname; }
    // The bool adds 1 or 0, so a call that hides the panel leaves the count alone.
    void ShowWin(bool value) override { wins += value; }
    void ShowLose(bool value) override { loses += value; }
    void ResetWinLose() override { ++resets; }
    void CheckIfMenuOpenOnRestartOrDie() override { ++menuChecks; }
    void SetupGameMode(const std::string& m) override { mode = m; }
    void RemovePlayerFromList(const NetworkPlayer*) override { ++removed; }
    void HideMainMenuTab() override { ++tabHidden; }
    void SpawnBotsOnMaster() override { ++botFrames; }
    void SetUpGunGame() override { ++gunGameSetUps; }
};

// What the lobby does on joining: hold messages until the map's controller is up.
class HoldMessagesOnJoin : public Component {
public:
    void OnJoinedRoom() override { GetWorld().isMessageQueueRunning = false; }
};

class MatchRoom : public RoomOfWorlds {
protected:
    MatchRoom() {
        WriteTemplate("Characters/Team1/Player1", Character("Player1"));
        WriteTemplate("Characters/Team1/Swat__SpecialForce_03", Character("Swat"));
        WriteTemplate("Characters/Team2/Player2", Character("Player2"));
        WriteTemplate("Characters/Team3/Player3", Character("Player3"));
        // An empty scene is enough for the offline exit to land on. The online exit asks for
        // "Main", which has no file here, and its test expects the load error.
        WriteScene("MainSP", {{"name", "MainSP"}, {"objects", nlohmann::json::array()}});
    }

    // The least a body needs: controller, "Capsule", three hit boxes, a camera mount.
    static nlohmann::json Character(const std::string& name) {
        auto collider = [](const char* n, const char* type, const char* tag = "Untagged") {
            // The shape's kind follows from the collider type, and a type that is neither box nor
            // sphere falls through to "capsule".
            std::string kind = std::string(type) == "BoxCollider"      ? "box"
                               : std::string(type) == "SphereCollider" ? "sphere"
                                                                       : "capsule";
            return nlohmann::json{
                {"name", n},
                {"tag", tag},
                {"components",
                 {{{"type", "Shape"}, {"kind", kind}, {"size", {0.4, 0.8, 0.4}}}, {{"type", type}}}}};
        };
        // Keep "Capsule" first and the children at five: one test breaks a body with erase(0), and
        // another expects a childCount of 5.
        return {{"name", name},
                {"components", {{{"type", "NetworkView"}}, {{"type", "CharacterController"}}}},
                {"children",
                 {collider("Capsule", "CapsuleCollider", "Capsule"),
                  collider("Head", "SphereCollider"), collider("Torso", "BoxCollider"),
                  collider("Legs", "CapsuleCollider"), {{"name", "CameraMount"}}}}};
    }
    static nlohmann::json Point(const std::string& name, float x) {
        return {{"name", name}, {"position", {x, 0, 0}}};
    }
    // Team 1 has two points, team 2 one, the zombie team one that the test may remove.
    static nlohmann::json Map() {
        using nlohmann::json;
        // The x values tell the teams apart once a body stands on a point: 10 or 11 is team 1, -10
        // is team 2 and 30 is the zombie team.
        json spawns = {{"name", "Spawns"},
                       {"children", {Point("A1", 10), Point("A2", 11), Point("B1", -10),
                                     Point("Z1", 30)}}};
        // The controller's references are object names and paths within this same map, so renaming
        // an object below means changing its entry here. A spawn path that matches nothing makes
        // the load fail.
        json menu = {{"type", "RoomMultiplayerMenu"},
                     {"team_1", {{"spawnPoints", {"Spawns/A1", "Spawns/A2"}}}},
                     {"team_2", {{"spawnPoints", {"Spawns/B1"}}}},
                     {"team_3", {{"spawnPoints", {"Spawns/Z1"}}}},
                     {"roomCamera", "RoomCamera"},
                     {"audioTdmDm", "MusicShooting"},
                     {"audioZombieMode", "MusicZombies"}};
        // The controller stays at component index 2 of the map's last object, since the test for
        // refused maps edits it through back() and [2].
        json network = {{"name", "Network"},
                        {"tag", "Network"},
                        {"components",
                         {{{"type", "NetworkView"}, {"viewID", 1}}, {{"type", "FakeWaves"}},
                          std::move(menu)}}};
        return {{"name", "TestMap"},
                {"objects",
                 {spawns, {{"name", "RoomCamera"}}, {{"name", "MusicShooting"}},
                  {{"name", "MusicZombies"}}, {{"name", "Helper"}, {"tag", "EnableHelper"}},
                  {{"name", "Hud"}, {"components", {{{"type", "FakeLaterParts"}}}}},
                  {{"name", "Wave1"}, {"tag", "waveSpawn"}}, network}}};
    }

    void WriteScene(const std::string& name, const nlohmann::json& doc) {
        std::filesystem::create_directories(contentDir_ / "scenes");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a world can read it.
        std::ofstream(contentDir_ / "scenes" / (name + ".json")) << doc.dump(1);
    }

    static void SetUpGame(World& w) {
        game::RegisterMatchComponents(w.registry());
        RegisterPhysicsComponents(w.registry());
        InstallPhysics(w);
        w.registry().Register<FakeWaves>("FakeWaves");
        w.registry().Register<FakeLaterParts>("FakeLaterParts");
        GameObject& lobby = w.CreateGameObject("Lobby");
        lobby.AddComponent<HoldMessagesOnJoin>();
        // The lobby object has to outlive the change to the map scene, and it must exist before
        // the join for its OnJoinedRoom to run.
        w.DontDestroyOnLoad(lobby);
    }

    static RoomOptions Room(const std::string& mode, const std::string& weapons) {
        RoomOptions o;
        o.customRoomProperties.Set("GameMode", mode);
        o.customRoomProperties.Set("RoundKills", 15);
        o.customRoomProperties.Set("WeaponsAllowed", weapons);
        // Stored as a byte, unlike the int RoundKills. Online rooms take maxAi from this key,
        // while offline rooms use "MaxBots".
        o.customRoomProperties.Set("MaxZombies", std::uint8_t{6});
        return o;
    }

    // A client in the room with the map loaded (and its first frame run).
    World& Player(const std::string& nick, RoomOptions options, const std::string& room = "Room") {
        // The options count only for the client that creates the room. A later joiner with other
        // weapons or limits still gets the properties already there.
        World& w = InRoom(nick, room, std::move(options), SetUpGame);
        EXPECT_TRUE(w.sceneManager().LoadSceneFromJson("TestMap", Map(), "TestMap.json"));
        Step();
        return w;
    }
    // An offline client in an offline room with these properties, map loaded.
    World& OfflinePlayer(const PropertyTable& props) {
        World& w = AddWorld("Solo", SetUpGame);
        Network& net = Network::Of(w);
        net.SetOfflineMode(true);
        RoomOptions o;
        o.customRoomProperties = props;
        net.CreateRoom("Offline1234", o);
        // Gives up after 10 frames, so a room that never opens shows as a failed expectation and
        // not as a hang.
        for (int i = 0; i < 10 && !net.inRoom(); ++i) w.Step(kFrame);
        EXPECT_TRUE(net.inRoom());
        EXPECT_TRUE(w.sceneManager().LoadSceneFromJson("TestMap", Map(), "TestMap.json"));
        w.Step(kFrame);
        return w;
    }

    static game::RoomMultiplayerMenu& Menu(World& w) {
        // Call this only once the map is loaded, because the controller comes from the map.
        return *w.Instance<game::RoomMultiplayerMenu>();
    }
    static std::string& Allowed(World& w) {
        // A reference, so tests can assign as well as read. It belongs to the world and not to a
        // controller, which lets a test seed it before the map loads.
        return game::RoomMultiplayerMenu::Statics(w).AllowedWeapons;
    }
    static NetValue Prop(World& w, const std::string& key) {
        NetworkPlayer me = Network::Of(w).player();  // a copy: keep it while reading
        const NetValue* v = me.customProperties.Find(key);
        return v ? *v : NetValue();
    }
    static NetValue RoomProp(World& w, const std::string& key) {
        auto room = Network::Of(w).room();
        // With no room, v is null and the result is the same default NetValue as for a missing
        // key. The local room keeps what v points into alive until the value is returned.
        const NetValue* v = room ? room->customProperties.Find(key) : nullptr;
        return v ? *v : NetValue();
    }
};

}  // namespace vx::testing
