// UtilWorld: an offline World with media, UI and the util components, for game/util tests.
#pragma once

#include "game/util/RegisterUtilComponents.h"
#include "platform/engine/World.h"
#include "platform/media/AudioClipFactory.h"
#include "platform/media/MediaSystem.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/UiComponents.h"
#include "tests/QuietWorld.h"

namespace vx::game::test {

// Gives a test a world with media and UI installed and the component types registered, so that
// Load can build a scene from JSON text naming them. Run then advances it in frames of 0.02 s
// unless told otherwise.
struct UtilWorld {
    World world{vx::test::QuietOptions("util", 7)};
    UtilWorld() {
        InstallMedia(world);
        InstallUi(world);
        RegisterMediaComponents(world.registry());
        RegisterRenderComponents(world.registry());
        RegisterUiComponents(world.registry());
        RegisterUtilComponents(world.registry());
    }
    void Run(double seconds, float dt = 0.02f) { vx::test::RunFrames(world, seconds, dt); }
    bool Load(const char* json) {
        Json doc = Json::parse(json);
        // The document's own name becomes the scene name, with "Test" as the fallback.
        return world.sceneManager().LoadSceneFromJson(doc.value("name", "Test"), doc, "Test.json");
    }
};

}  // namespace vx::game::test
