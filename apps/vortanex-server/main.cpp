// vortanex-server: the room service on a UDP port, configured from the command line or a file.
#include <spdlog/spdlog.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "apps/common/CommandLine.h"
#include "net/protocol/Regions.h"
#include "net/server/ServerHost.h"
#include "net/server/SettingsFile.h"
#include "platform/engine/Log.h"

namespace {

using vx::cli::Setting;

// Written by the signal handler and polled by the loop in main; an atomic, since the write can
// interrupt main at any point.
std::atomic<bool> g_stop{false};

// Does nothing but raise the flag, because very little is allowed inside a signal handler. Logging
// and stopping the host are left to main, which sees the flag after its current sleep of 50 ms at
// most.
void OnSignal(int) {
    g_stop = true;
}

// True only when the file opened, parsed and was accepted by ApplySettingsJson. Every failure logs
// one error line and returns false, and main then exits with 2 without using the settings.
bool LoadConfig(const std::string& path, vx::net::ServiceSettings& settings) {
    std::ifstream in(path);
    if (!in) {
        spdlog::error("cannot read config file {}", path);
        return false;
    }
    std::string error;
    try {
        // Malformed JSON makes parse throw, so its message reaches the log through the catch
        // below; a refusal by ApplySettingsJson returns false instead and falls through with the
        // error it was handed.
        if (vx::net::ApplySettingsJson(nlohmann::json::parse(in), settings, &error)) return true;
    } catch (const std::exception& e) {
        error = e.what();
    }
    spdlog::error("config file {}: {}", path, error);
    return false;
}

// Mixes two kinds of counters: the service's are running totals, so two snapshots are subtracted,
// while the loop's are divided by the interval as they come. seconds must be above zero.
void PrintStatus(const vx::net::ServiceStats& now, const vx::net::ServiceStats& before,
                 double seconds, const vx::net::HostLoopStats& loop) {
    // The counts are unsigned, so the later snapshot goes first; swapped, the difference would
    // wrap to a huge number. From 1000 to 1500 messages over 5 s gives 100 per second.
    auto rate = [&](std::uint64_t a, std::uint64_t b) { return (a - b) / seconds; };
    spdlog::info(
        "status: {} connections, {} rooms, {} actors, {:.0f} msgs/s in, {:.0f} msgs/s out, "
        "{:.0f} datagrams/s in, {:.0f} datagrams/s out, {:.0f} updates/s, busy {:.1f}%, "
        "slowest update {:.2f} ms, {:.0f} states/s shed",
        now.connections, now.rooms, now.actors, rate(now.messagesIn, before.messagesIn),
        rate(now.messagesOut, before.messagesOut), loop.datagramsIn / seconds,
        loop.datagramsOut / seconds, loop.iterations / seconds, 100.0 * loop.busySeconds / seconds,
        loop.slowestUpdate * 1000.0, rate(now.shed, before.shed));
    // Which datagrams the kernel carries, per second: what each kind costs shows here.
    auto kinds = [&](const std::uint64_t* counts) {
        // counts must hold kWireKinds entries, indexed by the numeric value of WireKind. Every
        // kind is printed, also those at 0, so the columns stay the same from line to line.
        std::string line;
        for (std::size_t k = 0; k < vx::net::kWireKinds; ++k)
            line += fmt::format("{}{} {:.0f}", k ? ", " : "",
                                vx::net::WireKindName(static_cast<vx::net::WireKind>(k)),
                                counts[k] / seconds);
        return line;
    };
    spdlog::info("datagrams/s in: {}; out: {}", kinds(loop.kindsIn), kinds(loop.kindsOut));
    // Where a busy service's time goes and how long its socket went unread.
    spdlog::info(
        "loop: read {:.1f}%, flush {:.1f}%, spacing {:.1f}%; slowest read {:.2f} ms, flush {:.2f} ms; "
        "passes over 2/5/10/20 ms: {}/{}/{}/{}; longest socket wait {:.1f} ms; kernel drops {}",
        100.0 * loop.readSeconds / seconds, 100.0 * loop.flushSeconds / seconds,
        100.0 * loop.spacingSeconds / seconds, loop.slowestRead * 1000.0,
        loop.slowestFlush * 1000.0, loop.longPasses[0], loop.longPasses[1], loop.longPasses[2],
        loop.longPasses[3], loop.longestSocketWait * 1000.0, loop.kernelDrops);
}

// One line per room under the status line: who plays where. A busy service shows the first
// kMaxRoomLines and counts the rest.
void PrintRooms(const std::vector<vx::net::RoomSummary>& rooms) {
    // With 23 rooms, 20 get a line and the closing line says "and 3 more rooms".
    constexpr std::size_t kMaxRoomLines = 20;
    for (std::size_t i = 0; i < rooms.size() && i < kMaxRoomLines; ++i) {
        const auto& r = rooms[i];
        std::string players;
        for (const auto& p : r.players) players += (players.empty() ? "" : ", ") + p;
        // A region code without a name is printed as its number, so the room still gets its line.
        spdlog::info("  room \"{}\" ({}) {}/{}{}{}: {}", r.info.name,
                     vx::net::RegionName(r.region).value_or(std::to_string(r.region)),
                     r.info.playerCount, r.info.maxPlayers, r.info.open ? "" : ", closed",
                     r.info.hasPassword ? ", password" : "", players.empty() ? "nobody" : players);
    }
    if (rooms.size() > kMaxRoomLines)
        spdlog::info("  ... and {} more rooms", rooms.size() - kMaxRoomLines);
}

// What one sender may cost the service: handshakes, bytes, rooms, log lines.
void AddProtectionOptions(CLI::App& app, vx::net::ServiceSettings& s) {
    // The options bind to the fields themselves: s has to outlive every parse of app, and defaults
    // must be in place before this call, as the help text captures them here.
    auto& h = s.handshake;
    Setting(app, "--half-open-per-address", h.halfOpenPerAddress,
            "Unfinished handshakes per IP address, per port");
    Setting(app, "--max-per-address", h.openPerAddress,
            "Connections of any state per IP address, per port");
    Setting(app, "--max-half-open", h.halfOpenTotal, "Unfinished handshakes per port");
    Setting(app, "--half-open-timeout", h.halfOpenTimeout,
            "Seconds before an unfinished handshake is dropped");
    Setting(app, "--cookie-lifetime", h.cookieLifetime, "Seconds a handshake cookie stays valid");
    Setting(app, "--bytes-per-second", s.bytesPerSecond,
            "Received bytes per second per connection, sustained");
    Setting(app, "--byte-burst", s.byteBurst, "Received bytes per connection in a burst");
    Setting(app, "--max-cache-bytes", s.maxCachedBytesPerRoom,
            "Bytes of buffered calls and objects per room");
    Setting(app, "--max-cache-bytes-per-actor", s.maxCachedBytesPerActor,
            "One actor's share of a room's buffered bytes");
    Setting(app, "--max-cache-bytes-total", s.maxCachedBytesTotal,
            "Buffered bytes of all rooms; past it buffering is refused");
    Setting(app, "--max-queued-bytes", s.maxQueuedBytesPerReceiver,
            "Bytes waiting for one receiver; past it the receiver is dropped");
    Setting(app, "--max-rooms-per-connection", s.maxRoomsPerConnection,
            "Open rooms one connection made");
    Setting(app, "--max-lobby-bytes", s.maxLobbyBytesPerRoom,
            "Bytes of lobby-visible properties per room");
    Setting(app, "--max-property-bytes", s.maxPropertyBytes,
            "Bytes of one property table, a room's or a player's");
    Setting(app, "--room-list-page-bytes", s.roomListPageBytes,
            "Largest room-list message; longer lists go in pages");
    Setting(app, "--room-list-interval", s.roomListRequestInterval,
            "Seconds between room lists one connection may ask for");
    Setting(app, "--log-lines-per-second", s.logLinesPerSecond,
            "Connection log lines per second of each kind; the rest are counted");
}

}  // namespace

// Runs in a fixed order: register options, parse, lay the config file underneath, start the host,
// then print status until a signal. Exit code 2 stands for a bad config file or region, 1 for a
// host that did not start; parse errors exit with the code CLI11 gives.
int main(int argc, char** argv) {
    CLI::App app{"Vortanex room service"};
    vx::net::ServerHostOptions options;
    // Set before the option is registered, so --help shows 5055 as the default.
    options.port = 5055;
    std::string config;
    std::vector<std::string> regions;
    double statusEvery = 5.0;
    // A reference into options, so the option bindings below stay valid when options.settings is
    // assigned as a whole after the config file is read.
    auto& s = options.settings;
    app.set_version_flag("--version", std::string("vortanex-server ") + VX_VERSION);
    Setting(app, "--host", options.host, "Listen address");
    Setting(app, "--port", options.port, "UDP port (0: any free port)");
    Setting(app, "--ports", options.ports,
            "UDP ports to spread connections over; the others are any free ports");
    // One per core by default, at most 16; on a machine whose cores are busy with other
    // work, fewer can do better, as waking the other threads costs more there.
    options.threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 16);
    // The default in the help is the clamped one: 64 cores show 16, and a machine that cannot tell
    // its core count, reported as 0, shows 1.
    Setting(app, "--threads", options.threads,
            "Threads sharing the port (SO_REUSEPORT), each reading and sending its "
            "share and running its share of the rooms; at most 16")
        ->check(CLI::Range(1, 16));
    app.add_option("--config", config, "JSON file of settings (command-line values win)");
    // Collected as names and turned into codes after parsing, so an unknown one gets its own error
    // message.
    app.add_option("--region", regions, "Region to serve: eu us asia jp au ru (repeatable)");
    app.add_option("--game-version", s.gameVersions, "Accepted game version (repeatable)");
    Setting(app, "--max-connections", s.maxConnections);
    Setting(app, "--max-rooms", s.maxRoomsPerRegion, "Rooms per region");
    Setting(app, "--max-actors", s.maxActorsPerRoom, "Actors per room");
    Setting(app, "--max-cache", s.maxCachedEvents, "Cached events per room");
    Setting(app, "--max-message-bytes", s.wire.maxPacketBytes, "Largest packet accepted");
    Setting(app, "--flush-interval", s.flushInterval,
            "Seconds between send ticks (0: every update)");
    // -1 means "not given". The range check refuses negative input, so it cannot come from the
    // command line, and 0 stays free to mean every update.
    double sendRate = -1;
    app.add_option("--send-rate", sendRate,
                   "Send ticks per second, one datagram per recipient each (0: every update)")
        ->check(CLI::Range(0.0, 1000.0));
    Setting(app, "--packet-bytes", s.packetTargetBytes,
            "Packing target for outgoing packets (stay under the MTU)")
        ->check(CLI::Range(200, 1300));
    Setting(app, "--events-per-update", s.maxEventsPerUpdate,
            "Received packets handled between two flushes");
    Setting(app, "--lane-pass-min", s.lanePassMinWork,
            "With several threads: packets or sessions in a pass before its rooms run on "
            "all threads (fewer run on one)");
    Setting(app, "--rate", s.messagesPerSecond, "Messages per second per connection");
    Setting(app, "--status-interval", statusEvery, "Seconds between status lines");
    Setting(app, "--slots-per-update", s.slotsPerUpdate,
            "Send-tick slots one pass sends at most when behind, reading between them "
            "(0: one)");
    // The option is in microseconds while the host wants seconds; this local carries the value
    // through parsing and is converted back afterwards. 0.00002 s shows as 20.
    double passMicrosPerPeer = options.passSecondsPerPeer * 1e6;
    Setting(app, "--pass-us-per-peer", passMicrosPerPeer,
            "Microseconds between passes per peer ENet walks, 1 to 3 ms in all (0: 1 ms)");
    Setting(app, "--ack-hold-ms", options.ackHoldMs,
            "Milliseconds acknowledgements wait to ride on the next datagram (below 0: one send tick)");
    AddProtectionOptions(app, s);
    // On a parse error, and also for --help and --version, this macro returns from main with
    // CLI11's exit code.
    CLI11_PARSE(app, argc, argv);
    // Once is enough: the second parse below reads the same arguments and would give the same
    // number.
    options.passSecondsPerPeer = passMicrosPerPeer * 1e-6;

    // Standard output: scripts and tests read the "listening on" line from it.
    spdlog::set_default_logger(vx::MakeConsoleLogger("vortanex-server", vx::LogStream::Stdout));
    // Flushes each line at info or above at once; otherwise a reader on a pipe could wait for a
    // "listening on" line still sitting in a buffer.
    spdlog::flush_on(spdlog::level::info);
    if (!config.empty()) {
        // Starts from the built-in defaults, not from what the first parse set, so the file is
        // applied to a known state.
        vx::net::ServiceSettings fromFile;
        if (!LoadConfig(config, fromFile)) return 2;
        // Parse again on top of the file's values so the command line wins.
        options.settings = fromFile;
        try {
            // Writes only the options present in argv, leaving the file's values in the others.
            // List options such as --game-version replace the file's list instead of adding to it.
            app.parse(argc, argv);
        } catch (const CLI::ParseError& e) {
            return app.exit(e);
        }
    }
    // Runs after both parses, so a given --send-rate beats --flush-interval and the file. 20 ticks
    // per second become 0.05 s, 0 becomes 0 s, and -1 leaves the interval alone.
    if (sendRate >= 0) s.flushInterval = sendRate > 0 ? 1.0 / sendRate : 0.0;
    // Regions named on the command line replace the defaults or the file's list; with none named,
    // that list stays.
    if (!regions.empty()) {
        s.regions.clear();
        for (const auto& name : regions) {
            auto code = vx::net::RegionCode(name);
            if (!code) {
                spdlog::error("unknown region \"{}\"", name);
                return 2;
            }
            s.regions.push_back(*code);
        }
    }

    // Installed before the start, so a signal during startup is remembered: the status loop is
    // then skipped and the host stopped in the normal way.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::string error;
    // The line is passed as an argument, not as the format string, so braces in it are printed as
    // they are.
    auto log = [](vx::net::ServiceLogLevel level, const std::string& line) {
        if (level == vx::net::ServiceLogLevel::Warning)
            spdlog::warn("{}", line);
        else
            spdlog::info("{}", line);
    };
    auto host = vx::net::ServerHost::Start(options, log, &error);
    if (!host) {
        spdlog::error("cannot start: {}", error);
        return 1;
    }
    // Asks the host for the port instead of printing options.port, which may be 0 for "any free
    // port".
    spdlog::info("listening on {}:{}", options.host, host->Port());
    if (host->Ports().size() > 1) {
        std::string extra;
        // Starts at 1 because entry 0 is not among the extra ports.
        for (std::size_t i = 1; i < host->Ports().size(); ++i)
            extra += (i > 1 ? " " : "") + std::to_string(host->Ports()[i]);
        spdlog::info("extra ports: {}", extra);
    }

    auto last = std::chrono::steady_clock::now();
    // The baseline the first status line's rates are measured against.
    auto before = host->Stats();
    host->Rooms();  // the first status line then lists the rooms already
    while (!g_stop) {
        // Short naps instead of one sleep of statusEvery keep the reaction to a signal quick,
        // whatever the interval.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto now = std::chrono::steady_clock::now();
        // The measured time, not statusEvery, is what the rates divide by: with 5 s asked for, the
        // loop may wake at 5.03 s.
        const double seconds = std::chrono::duration<double>(now - last).count();
        if (seconds < statusEvery) continue;
        const auto stats = host->Stats();
        PrintStatus(stats, before, seconds, host->TakeLoopStats());
        PrintRooms(host->Rooms());
        // The snapshot and its time move on together; advancing just one would divide a difference
        // by the wrong span.
        before = stats;
        last = now;
    }
    spdlog::info("shutting down");
    host->Stop();
    spdlog::info("stopped");
    return 0;
}
