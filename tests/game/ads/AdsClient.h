// AdsClient: a game client with the ad service and a preference file that survives restarts,
// for the consent, privacy and rating tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "game/ads/RegisterAdsComponents.h"
#include "game/util/RegisterUtilComponents.h"
#include "platform/ads/AdService.h"
#include "platform/ads/HouseAdProvider.h"
#include "platform/engine/World.h"
#include "platform/media/MediaSystem.h"
#include "platform/ui/UiComponents.h"

namespace vx::game::test {

// A temporary content folder and profile file, removed with the fixture.
class AdsProfile {
public:
    AdsProfile() {
        dir_ = std::filesystem::temp_directory_path() /
               ("vx-ads-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        std::filesystem::create_directories(dir_ / "scenes");
        std::filesystem::create_directories(dir_ / "resources");
    }
    ~AdsProfile() { std::filesystem::remove_all(dir_); }

    void WriteScene(const std::string& name, const std::string& json) {
        std::ofstream(dir_ / "scenes" / (name + ".json")) << json;
    }
    std::string prefsFile() const { return (dir_ / "prefs.db").string(); }
    // Later starts read the game's own content instead of the scenes written here.
    void UseShippedContent() { shipped_ = true; }

    // One start of the game: a new World on the same profile, the scene loaded and one frame run.
    std::unique_ptr<World> Start(const std::string& scene,
                                 HouseAdMode mode = HouseAdMode::Available) {
        WorldOptions o;
        o.name = "client";
        o.logToConsole = false;
        o.contentDir = shipped_ ? std::string() : dir_.string();
        o.prefs = SqlitePreferenceStore::Open(prefsFile(), &storeLog_);
        auto world = std::make_unique<World>(std::move(o));
        house(*world).mode = mode;
        RegisterUiComponents(world->registry());
        RegisterAdsComponents(world->registry());
        RegisterMediaComponents(world->registry());  // the shipped menus play sound
        RegisterUtilComponents(world->registry());
        if (!world->sceneManager().LoadSceneNow(scene)) return nullptr;
        world->Step(0.02f);
        return world;
    }

    static HouseAdProvider& house(World& world) {
        return static_cast<HouseAdProvider&>(InstallAds(world).provider());
    }

private:
    static inline int counter_ = 0;
    std::filesystem::path dir_;
    bool shipped_ = false;
    Log storeLog_{"prefs", false};  // outlives every store opened on it
};

inline void Run(World& world, double seconds) {
    for (int i = 0, n = int(seconds / 0.02 + 0.5); i < n; ++i) world.Step(0.02f);
}

}  // namespace vx::game::test
