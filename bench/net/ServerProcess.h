// Starts vortanex-server as a child process and reads its CPU time and memory from /proc.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vx::bench {

class ServerProcess {
public:
    // Output goes to logPath; the port is read from its "listening on" line.
    ServerProcess(const std::string& binary, const std::vector<std::string>& args,
                  const std::string& logPath);
    ~ServerProcess();

    std::uint16_t WaitForPort(double seconds);
    // The further ports of a server started with --ports, from its "extra ports:" line.
    std::vector<std::uint16_t> ExtraPorts(double seconds);
    // The first group of `pattern` once the server's log shows it; "" after `seconds`.
    std::string WaitForLog(const std::string& pattern, double seconds);
    double CpuSeconds() const;  // user + system
    double RssKiB() const;
    void Terminate();

private:
    pid_t pid_ = -1;
    std::string logPath_;
};

}  // namespace vx::bench
