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
#include "game/lobby/LobbyScript.h"
#include "game/match/MatchLauncher.h"
#include "net/protocol/Regions.h"
#include "game/match/RoomMultiplayerMenu.h"
#include "net/server/ServerHost.h"
#include "platform/engine/Log.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/SceneManager.h"
#include "platform/net/Network.h"

namespace {

// With no service configured, the client hosts one on loopback so online modes work at once and
// other clients on this machine can join. It runs on its own thread and logs on its own logger.
// When the port is taken, another client (or a vortanex-server) of this machine hosts there
// already: `shared` is set and this client plays on that one, so both see the same rooms.
std::unique_ptr<vx::net::ServerHost> StartEmbeddedService(std::uint16_t port, bool& shared) {
    std::shared_ptr<spdlog::logger> logger = vx::MakeConsoleLogger("service");
    // The lambda holds its own shared_ptr to the logger, which keeps it alive after this function
    // returns, while the service goes on logging from its thread.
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
    // With a fixed port a failed start is read as the port being in use. Port 0 names no port on
    // which another service could be found, so a failure there is reported as an error and
    // `shared` stays false.
    shared = !host && port != 0;
    if (shared)
        logger->info("port {} is taken ({}): playing on the room service already there", port,
                     error);
    else if (!host)
        logger->error("the embedded room service could not start: {}", error);
    else
        logger->info("embedded room service on 127.0.0.1:{}", host->Port());
    return host;
}

// "host:port" or "host"; false when the port is not a number in range.
bool ParseServer(const std::string& text, vx::NetworkSettings& network) {
    // The last colon splits host from port: "host:5055" gives "host" and 5055. Without a colon,
    // substr(0, npos) keeps the whole text and serverPort keeps the value it had.
    auto colon = text.rfind(':');
    network.serverAddress = text.substr(0, colon);
    if (colon == std::string::npos) return !network.serverAddress.empty();
    try {
        int port = std::stoi(text.substr(colon + 1));
        if (port <= 0 || port > 65535) return false;
        network.serverPort = static_cast<std::uint16_t>(port);
    } catch (const std::exception&) {
        // std::stoi throws when the text after the colon does not start with a number, as in
        // "host:", or when the number does not fit an int.
        return false;
    }
    // ":5055" has a valid port but no host, and is refused here.
    return !network.serverAddress.empty();
}

// Walks the hierarchy depth first, one line per object with its component types after a colon. The
// width depth * 2 pads an empty string, so the roots, printed at depth 1, start two columns in and
// their children four.
void PrintObject(vx::GameObject& go, int depth) {
    std::string comps;
    for (auto& c : go.components()) comps += (comps.empty() ? "" : ", ") + c->Type().name;
    std::printf("%*s- %s%s%s\n", depth * 2, "", go.name().c_str(), comps.empty() ? "" : " : ",
                comps.c_str());
    for (vx::Transform* child : go.transform().children())
        PrintObject(child->gameObject(), depth + 1);
}

// A variable that is set but empty counts as no display.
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

// Steps a World a frame at a time. Online the frames keep pace with the clock, as the other
// players' do: a headless client running ahead would stream states faster than the service takes.
class FrameStepper {
public:
    FrameStepper(vx::World& world, float frameTime, bool realTime)
        : world_(world), frameTime_(frameTime), realTime_(realTime) {}
    // Steps first, then sleeps until a deadline that moves on by one frame each time, so an
    // overrun is made up by shorter sleeps afterwards: at 20 ms a frame, a first frame that takes
    // 30 ms leaves the second only 10 ms before its deadline. Sleeping a fixed time after each
    // step would add the step's own cost to the frame and fall behind the clock.
    void operator()() {
        world_.Step(frameTime_);
        if (!realTime_) return;
        next_ += std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(frameTime_));
        std::this_thread::sleep_until(next_);
    }

private:
    using Clock = std::chrono::steady_clock;
    vx::World& world_;
    float frameTime_;
    bool realTime_;
    // The first deadline counts from construction, so make the stepper right before its loop; time
    // lost in between would be caught up in a burst of frames without sleep.
    Clock::time_point next_ = Clock::now();
};

// Ends after `frames` frames or once the application asks to quit, and returns 0 either way. The
// quit is tested before each step, so one requested earlier runs no frame at all.
int RunHeadless(vx::World& world, const std::string& scene, int frames, float frameTime,
                bool match, bool realTime) {
    if (match) {
        std::printf("Playing \"%s\" headless for %d frames...\n", scene.c_str(), frames);
    } else {
        std::printf("Loaded scene \"%s\":\n", scene.c_str());
        for (vx::GameObject* root : world.ActiveScene().GetRootGameObjects())
            PrintObject(*root, 1);
    }
    FrameStepper step(world, frameTime, realTime);
    for (int i = 0; i < frames && !world.application().quitRequested(); ++i) step();
    if (match) PrintMatchSummary(world, scene);
    std::printf("Ran %lld frames (%.2f s of game time, %lld physics steps).\n",
                static_cast<long long>(world.time().frameCount), world.time().time,
                static_cast<long long>(world.time().physicsStepCount));
    return 0;
}

// "eu", "us", ... or the service's number for the region; -1 when it is neither.
int ParseRegion(const std::string& text) {
    if (auto code = vx::net::RegionCode(text)) return *code;
    try {
        std::size_t used = 0;
        int code = std::stoi(text, &used);
        // The whole text must be the number, so "3x" fails although stoi reads a 3 from it. The
        // range is tested before the cast because 256 would wrap to 0 in a uint8_t and could pass
        // for another region.
        if (used == text.size() && code >= 0 && code <= 255 &&
            vx::net::RegionName(static_cast<std::uint8_t>(code)))
            return code;
    } catch (const std::exception&) {
    }
    return -1;
}

// The lobby's command-line flags: which action, and the room it is about.
struct LobbyFlags {
    std::string name, region, create, join, joinOrCreate, mode = "DM", password;
    int kills = 50, maxPlayers = 8, bots = 2;
    bool list = false;
    // Only a flag that names an action makes a lobby run; --mode, --kills or --password alone do
    // not.
    bool any() const { return list || !create.empty() || !join.empty() || !joinOrCreate.empty(); }
};

void AddLobbyFlags(CLI::App& app, LobbyFlags& f) {
    app.add_option("--name", f.name, "Your player name (default: the stored one)");
    app.add_option("--region", f.region, "Region: eu, us, asia, jp, au, ru (or its code)");
    auto* create = app.add_option("--create", f.create, "Create the room ROOM and play in it");
    auto* join = app.add_option("--join", f.join, "Join the room ROOM from the list");
    auto* either = app.add_option("--join-or-create", f.joinOrCreate,
                                  "Join the room ROOM, or create it when it is not listed");
    auto* list = app.add_flag("--list", f.list, "Print the region's rooms as a table and exit");
    // CLI11 makes an exclusion hold both ways, so each of the six pairs is named once. With at
    // most one action given, MakeLobbyCommand has no conflict to settle.
    create->excludes(join)->excludes(either)->excludes(list);
    join->excludes(either)->excludes(list);
    either->excludes(list);
    app.add_option("--mode", f.mode, "Room mode: DM, TDM, \"Wave Survival\", Zombies, GunGame")
        ->capture_default_str();
    app.add_option("--kills", f.kills, "Room kill limit")->capture_default_str()->check(CLI::Range(1, 100000));
    app.add_option("--max-players", f.maxPlayers, "Room player limit")
        ->capture_default_str()
        ->check(CLI::Range(1, 255));
    app.add_option("--bots", f.bots, "Room bot limit")->capture_default_str()->check(CLI::Range(0, 255));
    app.add_option("--password", f.password, "Password of the room created or joined");
}

// Builds the lobby command; false with the sentence to print when a flag makes no sense.
bool MakeLobbyCommand(const LobbyFlags& f, const std::string& map, const std::string& team,
                      vx::game::LobbyCommand& cmd, std::string& error) {
    using Action = vx::game::LobbyCommand::Action;
    cmd.name = f.name;
    cmd.team = team;
    // The assignment sits inside the test: a -1 from ParseRegion does reach cmd.region, but the
    // function then fails and the caller drops the command. Without --region the field keeps its
    // default.
    if (!f.region.empty() && (cmd.region = ParseRegion(f.region)) < 0) {
        error = "--region wants eu, us, asia, jp, au or ru, got \"" + f.region + "\"";
        return false;
    }
    // JoinOrCreate is what remains when the other three are ruled out, so the caller must have
    // checked LobbyFlags::any() first; with no action flag this would pick it with an empty room
    // name.
    cmd.action = f.list ? Action::List : !f.create.empty() ? Action::Create
                                       : !f.join.empty()   ? Action::Join
                                                           : Action::JoinOrCreate;
    cmd.room = !f.create.empty() ? f.create : !f.join.empty() ? f.join : f.joinOrCreate;
    cmd.settings.map = map.empty() ? "Royale" : map;
    cmd.settings.mode = f.mode;
    cmd.settings.kills = f.kills;
    cmd.settings.maxPlayers = f.maxPlayers;
    cmd.settings.maxBots = f.bots;
    cmd.settings.password = f.password;
    return true;
}

// Plays until the match controller has seen `rounds` rounds end, then leaves the room.
// maxFrames 0: no cap.
int RunRounds(vx::World& world, const std::string& map, int rounds, int maxFrames, float frameTime,
              bool realTime) {
    std::printf("Playing \"%s\" headless until %d round(s) have ended...\n", map.c_str(), rounds);
    FrameStepper step(world, frameTime, realTime);
    auto* menu = world.Instance<vx::game::RoomMultiplayerMenu>().Get();
    for (int i = 0; menu && menu->roundsEnded < rounds; ++i) {
        if (world.application().quitRequested() || (maxFrames > 0 && i >= maxFrames)) break;
        step();
        menu = world.Instance<vx::game::RoomMultiplayerMenu>().Get();  // gone once the room is
    }
    // A controller that is gone takes its count with it, so a room lost during play counts as 0
    // rounds and the run fails.
    const int ended = menu ? menu->roundsEnded : 0;
    if (ended < rounds) {
        std::fprintf(stderr, "vortanex: %d of %d rounds ended before the match did\n", ended,
                     rounds);
        return 1;
    }
    // `menu` cannot be null here: a null one made `ended` 0, and since the caller passes at least
    // 1 round, that case has returned above. The wait that follows is capped at 5 s of game time,
    // about 300 frames at 1/60 s.
    menu->LeaveRoom();
    // Until the controller has heard the leave and gone with its map: the room view empties at
    // once, the callback (and the event log's "left") comes with a later frame.
    for (int i = 0; i < static_cast<int>(5 / frameTime) &&
                    world.Instance<vx::game::RoomMultiplayerMenu>().Get();
         ++i)
        step();
    PrintMatchSummary(world, map);
    std::printf("Played %d round(s); left the room.\n", rounds);
    return 0;
}

void PrintSplit(const vx::FrameSplit& s) {
    // Without a frame there is no average to print, and n would be a zero divisor.
    if (s.frames == 0) return;
    double n = static_cast<double>(s.frames);
    // The split holds sums in milliseconds: 120 frames in 2000 ms make 1000 * 120 / 2000 = 60
    // frames per second, at 16.67 ms each.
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
    // This default matters for headless runs and screenshots; framesOption->count() tells it apart
    // from a --frames that was given.
    int frames = 300;
    float frameTime = 1.0f / 60.0f;
    uint64_t seed = 1;
    bool headless = false;
    vx::FrontendOptions window;
    bool phone = false;
    int benchFrames = 0;
    app.set_version_flag("--version", std::string("vortanex ") + VX_VERSION);
    auto* sceneOption = app.add_option("--scene", scene,
                                       "Scene to load from content/scenes (window: Main, the lobby)")
                            ->capture_default_str();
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
    auto* teamOption =
        app.add_option("--team", team,
                       "Team to spawn into: Team_1, Team_2, Zombie or Spectators (with "
                       "--autoplay: the join button it would rather press)")
            ->capture_default_str();
    app.add_flag("--autoplay", autoplay, "A simulated player plays instead of the keyboard");
    app.add_option("--events", events, "Write the match event log (JSON lines) to this file");
    LobbyFlags lobbyFlags;
    AddLobbyFlags(app, lobbyFlags);
    int rounds = 0;
    app.add_option("--rounds", rounds,
                   "Headless match: play until this many rounds have ended, then leave "
                   "(--frames, when given, caps the run)")
        ->check(CLI::PositiveNumber);
    CLI11_PARSE(app, argc, argv);
    const bool lobbyRun = lobbyFlags.any();
    if (lobbyRun && offline) {
        std::fprintf(stderr, "vortanex: --list, --create and --join need the room service, not --offline\n");
        return 2;
    }
    // Anything that logs through spdlog's default logger writes the program's one format too.
    spdlog::set_default_logger(vx::MakeConsoleLogger("vortanex"));

    vx::game::ClientOptions options;
    options.name = "vortanex";
    options.seed = seed;
    options.contentDir = content;
    options.profileDir = profile.empty() ? vx::DefaultProfileDir() : profile;
    // Declared before the world so that it is destroyed after it: the client goes away before the
    // service it plays on does. Keep this order, and keep the pointer in main, because an embedded
    // service lasts only as long as this object.
    std::unique_ptr<vx::net::ServerHost> service;
    if (offline) {
        options.network.offlineMode = true;
    } else if (!server.empty()) {
        if (!ParseServer(server, options.network)) {
            std::fprintf(stderr, "vortanex: --server wants HOST or HOST:PORT, got \"%s\"\n",
                         server.c_str());
            return 2;
        }
    } else {
        bool shared = false;
        service = StartEmbeddedService(static_cast<std::uint16_t>(servicePort), shared);
        // A service started here is asked for its real port, which matters for --service-port 0,
        // where the system picks one. For a shared service there is no host object to ask, so the
        // requested port is used. When neither holds, the network settings keep their defaults.
        if (service || shared) {
            options.network.serverAddress = "127.0.0.1";
            options.network.serverPort = service ? service->Port() : static_cast<std::uint16_t>(servicePort);
        }
    }
    auto world = vx::game::CreateGameWorld(options);
    // Opened before the lobby or the match launch runs, so that the log is ready when the client
    // enters a room.
    if (!events.empty() && !vx::game::MatchEventLog::Of(*world).Open(events)) {
        std::fprintf(stderr, "vortanex: cannot write the event log \"%s\"\n", events.c_str());
        return 2;
    }

    // A lobby action or --map makes this a match; --scene then has no effect, since `scene` is
    // overwritten with the match's map.
    bool match = mapOption->count() > 0 || lobbyRun;
    // The simulated player enters as a spectator and picks its side on the in-room menu, as a
    // person does; a --team given with it names the button it presses when the menu allows.
    const std::string spawnTeam = autoplay ? "Spectators" : team;
    // --autoplay with --team Spectators means to stay a spectator, so there is no button to press.
    const bool joinThroughMenu = autoplay && team != "Spectators";
    // Empty unless --team was given, so that the default Team_1 does not pass for a wish:
    // --autoplay alone joins without a preference, --autoplay --team Team_2 asks for Team_2.
    const std::string preferredTeam = teamOption->count() > 0 ? team : "";
    // Called only once the lobby or the launch has succeeded; a plain scene gets no simulated
    // player, even with --autoplay. The player shares the world's seed.
    auto attachAutoplay = [&] {
        if (!autoplay) return;
        auto& player = vx::game::Autoplay::Attach(*world, seed, /*armed=*/true);
        if (joinThroughMenu) player.JoinThroughMenu(preferredTeam);
    };
    // A person at a window starts in the lobby; headless runs keep the physics arena.
    if (!match && sceneOption->count() == 0 && !headless && (DisplayAvailable() || !window.screenshot.empty()))
        scene = "Main";
    if (lobbyRun) {
        vx::game::LobbyCommand cmd;
        std::string error;
        if (!MakeLobbyCommand(lobbyFlags, map, spawnTeam, cmd, error)) {
            std::fprintf(stderr, "vortanex: %s\n", error.c_str());
            return 2;
        }
        vx::game::LobbyResult result = vx::game::RunLobby(*world, cmd, vx::game::RealTimeStep());
        if (cmd.action == vx::game::LobbyCommand::Action::List && result.ok) {
            std::printf("%s", vx::game::RoomTable(result.rooms).c_str());
            return 0;
        }
        if (!result.ok) {
            std::fprintf(stderr, "vortanex: %s\n", result.error.c_str());
            return 1;
        }
        scene = result.map;
        attachAutoplay();
    } else if (match) {
        vx::game::MatchLaunch launch;
        launch.map = map;
        launch.offline = offline;
        launch.team = spawnTeam;
        std::string error;
        if (!vx::game::LaunchMatch(*world, launch, error)) {
            std::fprintf(stderr, "vortanex: %s\n", error.c_str());
            return 1;
        }
        scene = launch.map;
        attachAutoplay();
    } else if (!world->sceneManager().LoadSceneNow(scene)) {
        std::fprintf(stderr, "vortanex: scene \"%s\" could not be loaded (see the log above)\n",
                     scene.c_str());
        return 1;
    }
    // Either flag needs rendered frames, which rules out the headless paths below, the fallback
    // for a window that does not open included.
    bool wantsPicture = !window.screenshot.empty() || benchFrames > 0;
    if (headless && wantsPicture) {
        std::fprintf(stderr,
                     "vortanex: --screenshot and --bench-frames need a window, not --headless\n");
        return 2;
    }
    // Without a display the run turns headless by itself, except when a picture is wanted: then it
    // goes on to frontend.Open, whose result decides.
    if (headless || (!DisplayAvailable() && !wantsPicture)) {
        if (!headless) std::fprintf(stderr, "vortanex: no display found; running headless\n");
        // The frame cap is 0, meaning none, unless --frames was given, so the default of 300 does
        // not cut the rounds short; an explicit --frames 0 means no cap as well. An online match
        // keeps real time, an offline one runs as fast as it can.
        if (match && rounds > 0)
            return RunRounds(*world, scene, rounds, framesOption->count() > 0 ? frames : 0,
                             frameTime, !offline);
        return RunHeadless(*world, scene, frames, frameTime, match, match && !offline);
    }

    // Multiplying before dividing keeps the ratio exact enough in integers: a height of 720 gives
    // 720 * 39 / 18 = 1560. The result replaces any --width.
    if (phone) {
        // A 19.5:9 phone held sideways, scaled to the asked height.
        window.window.width = window.window.height * 39 / 18;
        window.touchControls = true;
    }
    // A plain window gets 0 here, so the default of 300 is not applied to it; a screenshot without
    // --frames uses the 300. --bench-frames overrides both just below.
    window.frames = framesOption->count() > 0 || !window.screenshot.empty() ? frames : 0;
    if (benchFrames > 0) {
        window.benchmark = true;
        window.frames = benchFrames;
    }
    vx::FrontendApp frontend(*world);
    std::string error;
    if (!frontend.Open(window, error)) {
        std::fprintf(stderr, "vortanex: %s\n", error.c_str());
        // A headless run could not deliver the picture that was asked for, so this one fails;
        // other runs carry on without a window.
        if (wantsPicture) return 1;
        std::fprintf(stderr, "vortanex: running headless instead\n");
        return RunHeadless(*world, scene, frames, frameTime, match, match && !offline);
    }
    int code = frontend.Run();
    if (benchFrames > 0) PrintSplit(frontend.split());
    // Without a simulated player PrintMatchSummary would say that nobody walked, which does not
    // fit a person playing at the window.
    if (match && autoplay) PrintMatchSummary(*world, scene);
    return code;
}
