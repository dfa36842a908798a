// vortanex: the game client's command line.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "game/GameSetup.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/SceneManager.h"

namespace {

void PrintObject(vx::GameObject& go, int depth) {
    std::string comps;
    for (auto& c : go.components()) comps += (comps.empty() ? "" : ", ") + c->Type().name;
    std::printf("%*s- %s%s%s\n", depth * 2, "", go.name().c_str(), comps.empty() ? "" : " : ",
                comps.c_str());
    for (vx::Transform* child : go.transform().children()) PrintObject(child->gameObject(), depth + 1);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Vortanex, a fast online first-person shooter"};
    std::string scene = "Arena";
    std::string profile;
    std::string content;
    int frames = 300;
    float frameTime = 1.0f / 60.0f;
    uint64_t seed = 1;
    bool headless = false;
    app.set_version_flag("--version", std::string("vortanex ") + VX_VERSION);
    app.add_option("--scene", scene, "Scene to load from content/scenes")->capture_default_str();
    app.add_option("--frames", frames, "Frames to run")->capture_default_str()->check(CLI::NonNegativeNumber);
    app.add_option("--frame-time", frameTime, "Seconds per frame")->capture_default_str()->check(CLI::PositiveNumber);
    app.add_option("--seed", seed, "Random seed")->capture_default_str();
    app.add_option("--profile", profile, "Profile folder (default: $XDG_DATA_HOME/vortanex)");
    app.add_option("--content", content, "Content folder");
    app.add_flag("--headless", headless, "Run without a window");
    CLI11_PARSE(app, argc, argv);

    vx::ClientOptions options;
    options.name = "vortanex";
    options.seed = seed;
    options.contentDir = content;
    options.profileDir = profile.empty() ? vx::DefaultProfileDir() : profile;
    auto world = vx::CreateGameWorld(options);

    // Until matches exist this runs one scene for a number of frames, without a window.
    if (!world->sceneManager().LoadSceneNow(scene)) {
        std::fprintf(stderr, "vortanex: scene \"%s\" could not be loaded (see the log above)\n", scene.c_str());
        return 1;
    }
    std::printf("Loaded scene \"%s\":\n", scene.c_str());
    for (vx::GameObject* root : world->ActiveScene().GetRootGameObjects()) PrintObject(*root, 1);
    for (int i = 0; i < frames && !world->application().quitRequested(); ++i) world->Step(frameTime);
    std::printf("Ran %lld frames (%.2f s of game time, %lld physics steps).\n",
                static_cast<long long>(world->time().frameCount), world->time().time,
                static_cast<long long>(world->time().physicsStepCount));
    return 0;
}
