// UtilWorld: an offline World with media, UI and the util components, for game/util tests.
#pragma once

#include "game/util/RegisterUtilComponents.h"
#include "platform/engine/World.h"
#include "platform/media/AudioClipFactory.h"
#include "platform/media/MediaSystem.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/UiComponents.h"

namespace vx::game::test {

inline WorldOptions UtilOptions() {
    WorldOptions o;
    o.name = "util";
    o.seed = 7;
    o.logToConsole = false;
    return o;
}

struct UtilWorld {
    World world{UtilOptions()};
    UtilWorld() {
        InstallMedia(world);
        InstallUi(world);
        RegisterMediaComponents(world.registry());
        RegisterRenderComponents(world.registry());
        RegisterUiComponents(world.registry());
        RegisterUtilComponents(world.registry());
    }
    void Run(double seconds, float dt = 0.02f) {
        for (int i = 0, n = int(seconds / dt + 0.5); i < n; ++i) world.Step(dt);
    }
    bool Load(const char* json) {
        Json doc = Json::parse(json);
        return world.sceneManager().LoadSceneFromJson(doc.value("name", "Test"), doc, "Test.json");
    }
};

}  // namespace vx::game::test
