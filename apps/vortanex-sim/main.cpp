// vortanex-sim: a whole match of simulated players and the room service in one process, as fast
// as the machine allows and the same for the same seed; prints a summary per round.
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <algorithm>
#include <filesystem>

#include "RoundReport.h"
#include "Simulation.h"
#include "game/common/m_PrefsHandler.h"
#include "platform/engine/Log.h"

int main(int argc, char** argv) {
    CLI::App app{"Vortanex match simulator: N simulated players and the room service in one process"};
    vx::sim::SimOptions o;
    app.set_version_flag("--version", std::string("vortanex-sim ") + VX_VERSION);
    // At least one client, because the per-client averages at the end divide by their number.
    app.add_option("--clients", o.clients, "Simulated players")->capture_default_str()->check(CLI::Range(1, 64));
    app.add_option("--mode", o.mode, "DM, TDM, Zombies or GunGame")
        ->capture_default_str()
        ->check(CLI::IsMember({"DM", "TDM", "Zombies", "GunGame"}));
    app.add_option("--map", o.map, "Royale, Dockyard or Outpost")->capture_default_str();
    app.add_option("--kills", o.kills, "The room's kill limit")->capture_default_str();
    app.add_option("--rounds", o.rounds, "Rounds to play")->capture_default_str()->check(CLI::Range(1, 1000));
    app.add_option("--seed", o.seed, "Random seed: the same seed plays the same match")->capture_default_str();
    app.add_option("--latency", o.latencyMs, "One-way latency of every link, ms")
        ->capture_default_str()
        ->check(CLI::Range(0.0, 5000.0));
    app.add_option("--jitter", o.jitterMs, "Extra random delay up to this, ms")
        ->capture_default_str()
        ->check(CLI::Range(0.0, 5000.0));
    app.add_option("--loss", o.loss, "Probability a datagram is lost (reliable ones are resent)")
        ->capture_default_str()
        ->check(CLI::Range(0.0, 0.9));
    app.add_option("--reorder", o.reorder, "Probability a datagram is held back behind later ones")
        ->capture_default_str()
        ->check(CLI::Range(0.0, 0.9));
    app.add_option("--out", o.out, "Folder for each client's event log (default: a temporary one)");
    app.add_option("--frame-time", o.frameTime, "Seconds of game time per frame")
        ->capture_default_str()
        ->check(CLI::Range(0.001, 0.1));
    app.add_option("--send-rate", o.sendRate,
                   "The room service's send ticks per second (0: the service's default)")
        ->capture_default_str()
        ->check(CLI::Range(0.0, 1000.0));
    app.add_option("--max-round-seconds", o.maxSecondsPerRound,
                   "Game seconds a round may take before the run gives up")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    app.add_option("--scripted-kills", o.scriptedKillsPerMinute,
                   "Kills per player and minute credited without weapons (0: only real fights)")
        ->capture_default_str()
        ->check(CLI::NonNegativeNumber);
    app.add_flag("--traffic-detail", o.trafficDetail,
                 "Print the bytes each client sends and receives by message kind");
    CLI11_PARSE(app, argc, argv);
    spdlog::set_default_logger(vx::MakeConsoleLogger("vortanex-sim"));
    // Simulation writes no logs for an empty folder, but the round report is built from them, so a
    // run without --out gets a folder of its own, told apart by process id.
    if (o.out.empty())
        o.out = (std::filesystem::temp_directory_path() /
                 ("vortanex-sim-" + std::to_string(getpid())))
                    .string();

    using Clock = std::chrono::steady_clock;
    auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    // Splits the wall time: from here to `started` is start-up, from there to the end of Run is
    // play, and the whole run also takes in Finish.
    const auto began = Clock::now();
    vx::sim::Simulation sim(o);
    std::string error;
    if (!sim.Start(error)) {
        std::fprintf(stderr, "vortanex-sim: %s\n", error.c_str());
        return 3;
    }
    const auto started = Clock::now();
    const double startGame = sim.Now();
    const bool played = sim.Run(error);
    // Read before Finish, whose drain steps more game time that would otherwise count into the
    // playing speed.
    const double playWall = seconds(Clock::now() - started), playGame = sim.Now() - startGame;
    // Must come before the logs and the stored counts are read: it lets credits still in flight
    // arrive and closes the log files.
    sim.Finish();
    const double wall = seconds(Clock::now() - began);
    std::vector<std::string> logs;
    std::vector<vx::sim::StoredVerdicts> stored;
    // The two lists run in parallel: entry i of each belongs to client i, so the report can set a
    // client's log against the Win and Lose counts in its own preferences.
    for (auto& c : sim.Clients()) {
        logs.push_back(c.eventLog);
        stored.push_back({vx::game::m_PrefsHandler::GetInt(*c.world, "Win"),
                          vx::game::m_PrefsHandler::GetInt(*c.world, "Lose")});
    }
    const auto report = vx::sim::ReportRounds(logs, stored, o.rounds);
    std::printf("%d clients, %s on %s, kill limit %d, seed %llu\n", o.clients, o.mode.c_str(),
                o.map.c_str(), o.kills, static_cast<unsigned long long>(o.seed));
    std::printf("%s", report.text.c_str());
    double sent = 0, received = 0, mostSent = 0, mostReceived = 0;
    // The traffic counters run from the start, so they are divided by the whole game clock,
    // start-up and drain included, and not by playGame. The 1 avoids a division by zero when the
    // clock has not moved.
    const double t = sim.Now() > 0 ? sim.Now() : 1;
    // The sums are divided by n only when printed, while the two maxima stay figures of a single
    // client. Two clients sending 900 and 1100 B/s print as 1000, most 1100.
    for (auto& c : sim.Clients()) {
        const auto traffic = sim.TrafficOf(c);
        sent += static_cast<double>(traffic.bytesSent) / t;
        received += static_cast<double>(traffic.bytesReceived) / t;
        mostSent = std::max(mostSent, static_cast<double>(traffic.bytesSent) / t);
        mostReceived = std::max(mostReceived, static_cast<double>(traffic.bytesReceived) / t);
    }
    const double n = static_cast<double>(sim.Clients().size());
    std::printf("traffic per client: %.0f B/s sent (most %.0f), %.0f B/s received (most %.0f)\n",
                sent / n, mostSent, received / n, mostReceived);
    if (o.trafficDetail) {
        vx::sim::TrafficBreakdown down, up;
        // The taps exist only when traffic is counted, so this loop must stay inside the
        // trafficDetail check. What a client received adds to `down`, what it sent to `up`;
        // FormatBreakdown then divides the totals by time and clients.
        for (auto& c : sim.Clients())
            for (auto [from, into] :
                 {std::pair{&c.tap->Received(), &down}, std::pair{&c.tap->Sent(), &up}})
                for (const auto& [kind, share] : *from) {
                    (*into)[kind].count += share.count;
                    (*into)[kind].bytes += share.bytes;
                }
        std::printf("received per client, by kind:\n%s",
                    vx::sim::FormatBreakdown(down, t, n).c_str());
        std::printf("sent per client, by kind:\n%s", vx::sim::FormatBreakdown(up, t, n).c_str());
    }
    // 300 s of game time played in 6 s of wall time prints as 50.0 times real time.
    std::printf("speed: %.1f times real time while playing (%.1f s of game time in %.2f s); "
                "start-up %.2f s, whole run %.2f s\n",
                playWall > 0 ? playGame / playWall : 0.0, playGame, playWall,
                seconds(started - began), wall);
    std::printf("logs in %s\n", o.out.c_str());
    // Checked only after the report is printed, so a run that gave up on a slow round still shows
    // what it has.
    if (!played) {
        std::fprintf(stderr, "vortanex-sim: %s\n", error.c_str());
        return 3;
    }
    // Exit code 1 means the match was played through but the report is not consistent; 3 means it
    // could not start or did not finish.
    return report.consistent ? 0 : 1;
}
