// vortanex-sim: the same seed plays the same match byte for byte, and a match of eight over a
// lossy, slow, reordering network agrees on every round's winner and adds up on every client.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/SanitizerRuns.h"
#include "tests/TempPath.h"

namespace {

namespace fs = std::filesystem;

struct SimRun {
    int code = -1;
    std::string out;
};

SimRun Simulate(const std::string& args, const fs::path& dir) {
    fs::remove_all(dir);
    const std::string command = std::string(VX_SIM_BINARY) + " " + args + " --out " + dir.string();
    SimRun r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) r.out.append(buffer, n);
    const int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::string kLossy = " --latency 80 --jitter 30 --loss 0.05 --reorder 0.05";

TEST(Simulator, TheSameSeedPlaysTheSameMatchByteForByte) {
    const fs::path base = vx::test::TempPath("vx-sim-test-same");
    const std::string args =
        "--clients 3 --mode TDM --kills 3 --rounds 2 --seed 11 --scripted-kills 12" + kLossy;
    const SimRun a = Simulate(args, base / "a");
    const SimRun b = Simulate(args, base / "b");
    ASSERT_EQ(a.code, 0) << a.out;
    ASSERT_EQ(b.code, 0) << b.out;
    EXPECT_NE(a.out.find("round 2: TDM"), std::string::npos) << a.out;
    for (int i = 1; i <= 3; ++i) {
        const std::string name = "client-" + std::to_string(i) + ".jsonl";
        const std::string first = Slurp(base / "a" / name);
        EXPECT_GT(first.size(), 1000u) << name;
        EXPECT_EQ(first, Slurp(base / "b" / name)) << name;
    }
    // Another seed is another match.
    const SimRun c = Simulate("--clients 3 --mode TDM --kills 3 --rounds 2 --seed 12 "
                              "--scripted-kills 12" + kLossy,
                              base / "c");
    EXPECT_NE(Slurp(base / "a" / "client-1.jsonl"), Slurp(base / "c" / "client-1.jsonl"));
    fs::remove_all(base);
}

// The restart between rounds is the same-seed test's second round already; under the
// sanitizers the eight play one round per mode.
TEST(Simulator, EightPlayersOverALossyNetworkAgreeOnEveryRoundAndAddUp) {
    const fs::path base = vx::test::TempPath("vx-sim-test-eight");
    const std::string rounds = vx::test::kSanitized ? "1" : "2";
    for (const char* mode : {"DM --kills 3", "TDM --kills 6"}) {
        SCOPED_TRACE(mode);
        const SimRun r = Simulate("--clients 8 --rounds " + rounds +
                                      " --seed 3 --scripted-kills 10 --mode " + mode + kLossy,
                                  base / std::string(mode).substr(0, mode[0] == 'D' ? 2 : 3));
        // Exit 0: every client saw the same winner each round, kills equal deaths by others,
        // and every player's verdicts number the rounds.
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_NE(r.out.find("8/8 clients agree"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("!="), std::string::npos) << r.out;
    }
    fs::remove_all(base);
}

}  // namespace
