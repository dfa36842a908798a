// Child process control and /proc readings.
#include "ServerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

// Launches a server binary with its standard output sent to a log file, then follows it by
// searching that log with regular expressions and by reading the kernel's text files for its pid.
// Both port queries parse the result of the one log search. A positive pid_ means a child that has
// not been reaped; -1 ends a log wait at once and makes termination do nothing.
extern char** environ;

namespace vx::bench {

ServerProcess::ServerProcess(const std::string& binary, const std::vector<std::string>& args,
                             const std::string& logPath)
    : logPath_(logPath) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Truncating the log keeps a line printed by an earlier run at the same path from being
    // matched as this child's.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> all = {binary};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of `all`, which must be complete by now and must
    // outlive the spawn call.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

ServerProcess::~ServerProcess() {
    Terminate();
}

std::string ServerProcess::WaitForLog(const std::string& pattern, double seconds) {
    const std::regex re(pattern);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (pid_ > 0 && std::chrono::steady_clock::now() < end) {
        std::ifstream in(logPath_);
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string text = ss.str();
        std::smatch m;
        if (std::regex_search(text, m, re)) return m[1].str();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {};
}

std::uint16_t ServerProcess::WaitForPort(double seconds) {
    const std::string port = WaitForLog("listening on [0-9.]+:([0-9]+)", seconds);
    return port.empty() ? 0 : static_cast<std::uint16_t>(std::stoi(port));
}

std::vector<std::uint16_t> ServerProcess::ExtraPorts(double seconds) {
    std::vector<std::uint16_t> ports;
    std::istringstream list(WaitForLog("extra ports: ([0-9 ]+)", seconds));
    for (int p; list >> p;) ports.push_back(static_cast<std::uint16_t>(p));
    return ports;
}

double ServerProcess::CpuSeconds() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
    std::string line;
    std::getline(in, line);
    // Fields after the command name, which is in parentheses and may hold blanks.
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::vector<std::string> f;
    for (std::string x; rest >> x;) f.push_back(x);
    if (f.size() < 13) return 0;
    // f[0] is the state, field 3 of the stat line, so f[11] and f[12] are fields 14 and 15.
    const double ticks = std::stod(f[11]) + std::stod(f[12]);  // utime, stime
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double ServerProcess::RssKiB() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6));
    return 0;
}

void ServerProcess::Terminate() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // Waits without a time limit for the child to exit and reaps it, so the pid must not be used
    // afterwards.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

}  // namespace vx::bench
