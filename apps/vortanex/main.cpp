// vortanex: the game client's command line: a window when a display is there, else headless.
#include <spdlog/spdlog.h>
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "frontend/FrontendApp.h"
#include "game/GameSetup.h"
#include "game/autoplay/Autoplay.h"
#include "game/common/MatchEventLog.h"
#include "game/match/MatchLauncher.h"
#include "game/match/RoomMultiplayerMenu.h"
#include "net/server/ServerHost.h"
#include "platform/engine/Log.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/SceneManager.h"
#include "platform/net/Network.h"

namespace {

// With no service configured, the client hosts one on loopback so online modes work at once and
// other clients on this machine can join. It runs on its own thread and logs on its own logger.
std::unique_ptr<vx::net::ServerHost> StartEmbeddedService(std::uint16_t port) {
    std::shared_ptr<spdlog::logger> logger = vx::MakeConsoleLogger("service");
    auto log = [logger](vx::net::ServiceLogLevel level, const std::string& line) {
        if (level == vx::net::ServiceLogLevel::Warning)
            logger->warn("{}", line);
        else
            logger->info("{}", line);
    };
    vx::net::ServerHostOptions options;
    options.host = "127.0.0.1";
    options.port = port;
    options.settings.maxConnections = 256;  // a machine's own players, not a public server
    std::string error;
    auto host = vx::net::ServerHost::Start(options, log, &error);
    if (!host && port != 0) {
        logger->warn("port {} is taken ({}); using any free port", port, error);
        options.port = 0;
        host = vx::net::ServerHost::Start(options, log, &error);
    }
    if (!host)
        logger->error("the embedded room service could not start: {}", error);
    else
        logger->info("embedded room service on 127.0.0.1:{}", host->Port());
    return host;
}

// "host:port" or "host"; false when the port is not a number in range.
bool ParseServer(const std::string& text, vx::NetworkSettings& network) {
    auto colon = text.rfind(':');
    network.serverAddress = text.substr(0, colon);
    if (colon == std::string::npos) return !network.serverAddress.empty();
    try {
        int port = std::stoi(text.substr(colon + 1));
        if (port <= 0 || port > 65535) return false;
        network.serverPort = static_cast<std::uint16_t>(port);
    } catch (const std::exception&) {
        return false;
    }
    return !network.serverAddress.empty();
}

void PrintObject(vx::GameObject& go, int depth) {
    std::string comps;
    for (auto& c : go.components()) comps += (comps.empty() ? "" : ", ") + c->Type().name;
    std::printf("%*s- %s%s%s\n", depth * 2, "", go.name().c_str(), comps.empty() ? "" : " : ",
                comps.c_str());
    for (vx::Transform* child : go.transform().children())
        PrintObject(child->gameObject(), depth + 1);
}

bool DisplayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

// After a headless match: what the simulated player did, in words.
void PrintMatchSummary(vx::World& world, const std::string& map) {
    if (auto* autoplay = vx::game::Autoplay::Find(world)) {
        std::printf("%s\n", autoplay->summary().Text(map).c_str());
        return;
    }
    std::printf("map %s: played %.1f s (no simulated player: nobody walked)\n", map.c_str(),
                world.time().time);
}

int RunHeadless(vx::World& world, const std::string& scene, int frames, float frameTime,
                bool match) {
    if (match) {
        std::printf("Playing \"%s\" headless for %d frames...\n", scene.c_str(), frames);
    } else {
        std::printf("Loaded scene \"%s\":\n", scene.c_str());
        for (vx::GameObject* root : world.ActiveScene().GetRootGameObjects())
            PrintObject(*root, 1);
    }
    for (int i = 0; i < frames && !world.application().quitRequested(); ++i) world.Step(frameTime);
    if (match) PrintMatchSummary(world, scene);
    std::printf("Ran %lld frames (%.2f s of game time, %lld physics steps).\n",
                static_cast<long long>(world.time().frameCount), world.time().time,
                static_cast<long long>(world.time().physicsStepCount));
    return 0;
}

// Plays until the match controller has seen `rounds` rounds end, then leaves the room. Online the
// frames keep pace with the clock, as the other players' do. maxFrames 0: no cap.
int RunRounds(vx::World& world, const std::string& map, int rounds, int maxFrames, float frameTime,
              bool realTime) {
    using Clock = std::chrono::steady_clock;
    std::printf("Playing \"%s\" headless until %d round(s) have ended...\n", map.c_str(), rounds);
    auto next = Clock::now();
    const auto frame = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(frameTime));
    auto step = [&] {
        world.Step(frameTime);
        if (!realTime) return;
        next += frame;
        std::this_thread::sleep_until(next);
    };
    auto* menu = world.Instance<vx::game::RoomMultiplayerMenu>().Get();
    for (int i = 0; menu && menu->roundsEnded < rounds; ++i) {
        if (world.application().quitRequested() || (maxFrames > 0 && i >= maxFrames)) break;
        step();
        menu = world.Instance<vx::game::RoomMultiplayerMenu>().Get();  // gone once the room is
    }
    const int ended = menu ? menu->roundsEnded : 0;
    if (ended < rounds) {
        std::fprintf(stderr, "vortanex: %d of %d rounds ended before the match did\n", ended,
                     rounds);
        return 1;
    }
    menu->LeaveRoom();
    vx::Network& net = vx::Network::Of(world);
    for (int i = 0; i < static_cast<int>(5 / frameTime) && net.inRoom(); ++i) step();
    PrintMatchSummary(world, map);
    std::printf("Played %d round(s); left the room.\n", rounds);
    return 0;
}

void PrintSplit(const vx::FrameSplit& s) {
    if (s.frames == 0) return;
    double n = static_cast<double>(s.frames);
    std::printf("Frames: %ld, %.1f frames per second\n", s.frames, 1000.0 * n / s.total);
    std::printf("Per frame: game %.2f ms, render %.2f ms, ui %.2f ms, total %.2f ms\n", s.game / n,
                s.render / n, s.ui / n, s.total / n);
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
    vx::FrontendOptions window;
    bool phone = false;
    int benchFrames = 0;
    app.set_version_flag("--version", std::string("vortanex ") + VX_VERSION);
    auto* sceneOption = app.add_option("--scene", scene, "Scene to load from content/scenes")->capture_default_str();
    auto* framesOption = app.add_option("--frames", frames, "Frames to run (headless: 300)")
                             ->capture_default_str()
                             ->check(CLI::NonNegativeNumber);
    app.add_option("--frame-time", frameTime, "Seconds per frame (headless)")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    app.add_option("--seed", seed, "Random seed")->capture_default_str();
    app.add_option("--profile", profile, "Profile folder (default: $XDG_DATA_HOME/vortanex)");
    app.add_option("--content", content, "Content folder");
    app.add_flag("--headless", headless, "Run without a window");
    app.add_option("--width", window.window.width, "Window width in pixels")
        ->capture_default_str()
        ->check(CLI::Range(64, 16384));
    app.add_option("--height", window.window.height, "Window height in pixels")
        ->capture_default_str()
        ->check(CLI::Range(64, 16384));
    app.add_flag("--fullscreen", window.window.fullscreen, "Fill the screen");
    app.add_flag("--phone", phone, "A landscape phone-shaped window with the touch controls");
    app.add_flag("--touch", window.touchControls, "Show the on-screen touch controls");
    app.add_option("--screenshot", window.screenshot,
                   "Render --frames frames, write this PNG, exit");
    app.add_option("--bench-frames", benchFrames,
                   "Render this many frames and print the time split")
        ->check(CLI::PositiveNumber);
    std::string server;
    bool offline = false;
    int servicePort = 5055;
    app.add_option("--server", server,
                   "Room service to use, HOST[:PORT] (default: one embedded on loopback)");
    app.add_option("--service-port", servicePort, "Loopback port of the embedded room service")
        ->capture_default_str()
        ->check(CLI::Range(0, 65535));
    app.add_flag("--offline", offline, "Play without any room service");
    std::string map, team = "Team_1", events;
    bool autoplay = false;
    auto* mapOption =
        app.add_option("--map", map, "Play a match on this map (Royale, Dockyard, Outpost)");
    app.add_option("--team", team, "Team to spawn into: Team_1, Team_2, Zombie or Spectators")
        ->capture_default_str();
    app.add_flag("--autoplay", autoplay, "A simulated player plays instead of the keyboard");
    app.add_option("--events", events, "Write the match event log (JSON lines) to this file");
    int rounds = 0;
    app.add_option("--rounds", rounds,
                   "Headless match: play until this many rounds have ended, then leave "
                   "(--frames, when given, caps the run)")
        ->check(CLI::PositiveNumber);
    CLI11_PARSE(app, argc, argv);
    // Anything that logs through spdlog's default logger writes the program's one format too.
    spdlog::set_default_logger(vx::MakeConsoleLogger("vortanex"));

    vx::game::ClientOptions options;
    options.name = "vortanex";
    options.seed = seed;
    options.contentDir = content;
    options.profileDir = profile.empty() ? vx::DefaultProfileDir() : profile;
    std::unique_ptr<vx::net::ServerHost> service;
    if (offline) {
        options.network.offlineMode = true;
    } else if (!server.empty()) {
        if (!ParseServer(server, options.network)) {
            std::fprintf(stderr, "vortanex: --server wants HOST or HOST:PORT, got \"%s\"\n",
                         server.c_str());
            return 2;
        }
    } else if ((service = StartEmbeddedService(static_cast<std::uint16_t>(servicePort)))) {
        options.network.serverAddress = "127.0.0.1";
        options.network.serverPort = service->Port();
    }
    auto world = vx::game::CreateGameWorld(options);
    if (!events.empty() && !vx::game::MatchEventLog::Of(*world).Open(events)) {
        std::fprintf(stderr, "vortanex: cannot write the event log \"%s\"\n", events.c_str());
        return 2;
    }

    bool match = mapOption->count() > 0;
    if (match) {
        vx::game::MatchLaunch launch;
        launch.map = map;
        launch.offline = offline;
        launch.team = team;
        std::string error;
        if (!vx::game::LaunchMatch(*world, launch, error)) {
            std::fprintf(stderr, "vortanex: %s\n", error.c_str());
            return 1;
        }
        scene = launch.map;
        if (autoplay) vx::game::Autoplay::Attach(*world, seed, /*armed=*/true);
    } else if (!world->sceneManager().LoadSceneNow(scene)) {
        std::fprintf(stderr, "vortanex: scene \"%s\" could not be loaded (see the log above)\n",
                     scene.c_str());
        return 1;
    }
    bool wantsPicture = !window.screenshot.empty() || benchFrames > 0;
    if (headless && wantsPicture) {
        std::fprintf(stderr,
                     "vortanex: --screenshot and --bench-frames need a window, not --headless\n");
        return 2;
    }
    if (headless || (!DisplayAvailable() && !wantsPicture)) {
        if (!headless) std::fprintf(stderr, "vortanex: no display found; running headless\n");
        if (match && rounds > 0)
            return RunRounds(*world, scene, rounds, framesOption->count() > 0 ? frames : 0,
                             frameTime, !offline);
        return RunHeadless(*world, scene, frames, frameTime, match);
    }

    if (phone) {
        // A 19.5:9 phone held sideways, scaled to the asked height.
        window.window.width = window.window.height * 39 / 18;
        window.touchControls = true;
    }
    window.frames = framesOption->count() > 0 || !window.screenshot.empty() ? frames : 0;
    if (benchFrames > 0) {
        window.benchmark = true;
        window.frames = benchFrames;
    }
    vx::FrontendApp frontend(*world);
    std::string error;
    if (!frontend.Open(window, error)) {
        std::fprintf(stderr, "vortanex: %s\n", error.c_str());
        if (wantsPicture) return 1;
        std::fprintf(stderr, "vortanex: running headless instead\n");
        return RunHeadless(*world, scene, frames, frameTime, match);
    }
    int code = frontend.Run();
    if (benchFrames > 0) PrintSplit(frontend.split());
    if (match && autoplay) PrintMatchSummary(*world, scene);
    return code;
}
