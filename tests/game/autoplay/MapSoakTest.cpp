// Every shipped map: the navigation mesh joins every spawn point to every other, and simulated
// players at 30, 60 and 144 fps play ten minutes each in the shipped character without leaving
// the walkable area, sinking into a floor or getting stuck.
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "AutoplayFixture.h"
#include "game/GameSetup.h"
#include "game/match/MatchLauncher.h"
#include "platform/engine/Resources.h"
#include "tests/SanitizerRuns.h"
#include "tests/game/ShippedMaps.h"

namespace vx::game::test {
namespace {

struct MapInfo {
    std::string name;
    std::vector<std::string> spawnPaths;
};

// Maps are the scenes with a match controller; its teams name the spawn points.
std::vector<MapInfo> ShippedMaps(const std::string& contentDir) {
    std::vector<MapInfo> maps;
    for (auto& entry : std::filesystem::directory_iterator(contentDir + "/scenes")) {
        std::ifstream in(entry.path());
        nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
        if (scene.is_discarded() || !scene.contains("objects")) continue;
        for (auto& object : scene["objects"])
            for (auto& c : object.value("components", nlohmann::json::array()))
                if (c.value("type", "") == "RoomMultiplayerMenu") {
                    MapInfo m{scene.value("name", entry.path().stem().string()), {}};
                    for (const char* team : {"team_1", "team_2"})
                        for (auto& p : c[team]["spawnPoints"]) m.spawnPaths.push_back(p);
                    maps.push_back(std::move(m));
                }
    }
    std::sort(maps.begin(), maps.end(), [](auto& a, auto& b) { return a.name < b.name; });
    return maps;
}

struct MapWorld : SoakWorld {
    explicit MapWorld(const std::string& map, uint64_t seed = 5) : SoakWorld(seed) {
        NetworkSettings offline;
        offline.offlineMode = true;
        SetUpGameWorld(world, offline);
        loaded = world.sceneManager().LoadSceneNow(map);
    }
    std::vector<Transform*> Spawns(const MapInfo& m) {
        std::vector<Transform*> out;
        for (auto& path : m.spawnPaths)
            if (GameObject* go = world.Find(path)) out.push_back(&go->transform());
        return out;
    }
    bool loaded = false;
};

class MapSoak : public ::testing::Test {
protected:
    std::vector<MapInfo> maps = ShippedMaps(World(AutoplayOptions()).contentDir());
};

TEST_F(MapSoak, TheNavigationMeshJoinsEverySpawnPointToEveryOther) {
    ASSERT_GE(maps.size(), 3u) << "Royale and two more";
    for (auto& m : maps) {
        SCOPED_TRACE(m.name);
        MapWorld w(m.name);
        ASSERT_TRUE(w.loaded);
        NavMesh& nav = NavMesh::Of(w.world);
        auto spawns = w.Spawns(m);
        ASSERT_EQ(spawns.size(), m.spawnPaths.size());
        std::vector<Vector3> onMesh;
        for (Transform* s : spawns) {
            NavMeshHit hit;
            ASSERT_TRUE(nav.SamplePosition(s->position(), hit, 1.0f)) << s->gameObject().name();
            onMesh.push_back(hit.position);
        }
        for (size_t a = 0; a < onMesh.size(); ++a)
            for (size_t b = 0; b < onMesh.size(); ++b) {
                if (a == b) continue;
                auto path = nav.CalculatePath(onMesh[a], onMesh[b]);
                ASSERT_FALSE(path.empty()) << m.spawnPaths[a] << " to " << m.spawnPaths[b];
                EXPECT_LT(glm::length(path.back() - onMesh[b]), 0.5f)
                    << m.spawnPaths[a] << " to " << m.spawnPaths[b];
            }
    }
}

// The match is started as the command line starts it: an offline room, the map, the player
// spawned into a team by the match controller. The sanitizer build plays one rate per map, each
// map at another rate than the map content test gives it there.
TEST_F(MapSoak, TenMinutesOfPlayAtEveryFrameRateInEveryMap) {
    for (size_t index = 0; index < maps.size(); ++index)
        for (float fps :
             vx::test::SoakFrameRates(vx::test::ShippedMapIndex(maps[index].name, index) + 1)) {
            const MapInfo& m = maps[index];
            SCOPED_TRACE(testing::Message() << m.name << " at " << fps << " fps");
            SoakWorld w{uint64_t(fps)};
            SetUpGameWorld(w.world, {});
            MatchLaunch launch;
            launch.map = m.name;
            launch.team = fps == 60 ? "Team_2" : "Team_1";
            std::string error;
            ASSERT_TRUE(LaunchMatch(w.world, launch, error)) << error;
            w.world.Step(1 / fps);
            auto motor = [&w]() -> FPScontroller* {
                GameObject* body = w.world.FindWithTag("Player");
                return body ? body->GetComponent<FPScontroller>() : nullptr;
            };
            ASSERT_NE(motor(), nullptr);
            Autoplay& autoplay = Autoplay::Attach(w.world, uint64_t(fps) * 31 + m.name.size());
            EXPECT_EQ(w.Soak(motor, autoplay, kSoakSeconds, fps), "");
            EXPECT_GT(autoplay.summary().distanceWalked, kSoakSeconds * 2.5)
                << autoplay.summary().Text(m.name);
        }
}

}  // namespace
}  // namespace vx::game::test
