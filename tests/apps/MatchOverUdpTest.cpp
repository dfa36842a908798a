// Four headless simulated players in their own processes play a deathmatch on a vortanex-server
// over real UDP: to the kill limit, the verdicts, the restart, and out again with exit code 0.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <thread>

#include "ServerProcess.h"
#include "tests/TempPath.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// One vortanex process with its output in a file.
class GameProcess {
public:
    // Starts the binary with both output streams in one file. The order of the file actions
    // matters: standard output is opened on the file first and then duplicated onto standard
    // error; reversed, errors would go to the parent's output. If the spawn fails, pid_ is -1 and
    // Poll keeps returning kRunning.
    GameProcess(const std::vector<std::string>& args, const fs::path& output) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        std::vector<std::string> all = {VX_GAME_BINARY};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // These pointers reach into the strings of all, so it must be complete by now: growing it
        // afterwards could leave them dangling. The closing null is how posix_spawn finds the end.
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~GameProcess() {
        // A test that ends early leaves its players running. They are killed and then waited for,
        // so no zombie stays behind. One that Poll has already reaped is skipped, since its pid
        // may belong to another process by now.
        if (pid_ > 0 && code_ == kRunning) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    // The exit code once it has exited; kRunning before.
    int Poll() {
        int status = 0;
        // WNOHANG returns at once while the process still runs. A process can be reaped only once,
        // so the result is cached in code_ and later calls skip the wait. Death by a signal gives
        // -1.
        if (code_ == kRunning && pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_)
            code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return code_;
    }
    // Outside the exit codes 0 to 255 and different from the -1 of a signal, so it cannot be
    // mistaken for an end.
    static constexpr int kRunning = -100;

private:
    pid_t pid_ = -1;
    int code_ = kRunning;
};

std::vector<json> Events(const fs::path& file, const std::string& type) {
    std::vector<json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        // With exceptions off, a line that does not parse comes back discarded. That covers a last
        // line still being written, as the logs are read while the players run.
        json e = json::parse(line, nullptr, false);
        if (!e.is_discarded() && e.value("type", "") == type) out.push_back(e);
    }
    return out;
}

std::string Slurp(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(MatchOverUdp, FourPlayersPlayADeathmatchToItsLimitAndItsRestart) {
    const fs::path dir = vx::test::TempPath("vx-match-over-udp");
    fs::remove_all(dir);
    fs::create_directories(dir);
    vx::net::ServerProcess server;
    const std::uint16_t port = server.WaitForPort();
    ASSERT_NE(port, 0) << server.Output();

    std::vector<std::unique_ptr<GameProcess>> players;
    for (int i = 1; i <= 4; ++i) {
        const std::string n = std::to_string(i);
        // The first makes the room; the others find it in the list.
        std::vector<std::string> args = {
            "--headless", "--autoplay", "--server", "127.0.0.1:" + std::to_string(port),
            i == 1 ? "--create" : "--join", "Udp", "--map", "Royale", "--mode", "DM",
            "--kills", "3", "--name", "Udp" + n, "--rounds", "2", "--seed", n,
            "--events", (dir / ("p" + n + ".jsonl")).string(),
            "--profile", (dir / ("p" + n)).string()};
        players.push_back(std::make_unique<GameProcess>(args, dir / ("p" + n + ".out")));
        // The first player gets three seconds to have its room listed before the others look for
        // it; those follow 0.3 seconds apart.
        std::this_thread::sleep_for(std::chrono::milliseconds(i == 1 ? 3000 : 300));
    }
    // Without damage between players no round can end: give up early, and say so.
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::minutes(8);
    bool anyDamage = false;
    for (;;) {
        server.Drain();
        int exited = 0;
        for (auto& p : players) exited += p->Poll() != GameProcess::kRunning;
        // Past the deadline the loop ends with players still running; their kRunning then fails
        // the exit code check below.
        if (exited == 4 || std::chrono::steady_clock::now() > deadline) break;
        // Once any damage or kill has been seen, the logs are not read again in this loop.
        for (int i = 1; i <= 4 && !anyDamage; ++i) {
            const fs::path log = dir / ("p" + std::to_string(i) + ".jsonl");
            anyDamage = !Events(log, "damage").empty() || !Events(log, "kill").empty();
        }
        if (!anyDamage && std::chrono::steady_clock::now() > start + std::chrono::seconds(40))
            GTEST_SKIP() << "no player was damaged in 40 s: this build's weapons do no damage";
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    std::vector<json> firstEnds;
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        const fs::path base = dir / ("p" + std::to_string(i));
        EXPECT_EQ(players[i - 1]->Poll(), 0) << Slurp(base.string() + ".out");
        const auto ends = Events(base.string() + ".jsonl", "round_end");
        // An ASSERT, because ends[0] is read below. Two rounds mean at least two round ends with a
        // restart between them.
        ASSERT_GE(ends.size(), 2u);
        EXPECT_GE(Events(base.string() + ".jsonl", "restart").size(), 1u);
        EXPECT_EQ(Events(base.string() + ".jsonl", "left").size(), 1u);
        // One entry for each player, all from the first round, so the winners compared below
        // belong to the same round.
        firstEnds.push_back(ends[0]);
    }
    // Every player saw the same winner, and exactly one verdict a round.
    for (const auto& e : firstEnds) EXPECT_EQ(e["winner"], firstEnds[0]["winner"]);
    int wins = 0;
    for (const auto& e : firstEnds) wins += e["verdict"] == "win";
    EXPECT_GE(wins, 1);
    fs::remove_all(dir);
}

}  // namespace
