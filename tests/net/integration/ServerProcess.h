// The built vortanex-server as a child process, and a client session over loopback UDP.
#pragma once

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "net/client/ClientSession.h"
#include "net/transport/EnetTransport.h"

extern char** environ;

namespace vx::net {

// Runs the server with port 0 and reads the port it reports.
class ServerProcess {
public:
    // extra: more options; wrapper: a command that runs the server (prlimit and its options).
    explicit ServerProcess(std::vector<std::string> extra = {},
                           std::vector<std::string> wrapper = {}) {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<std::string> args = wrapper;
        for (const char* a : {VX_SERVER_BINARY, "--host", "127.0.0.1", "--port", "0",
                              "--game-version", "V2.0", "--region", "eu"})
            args.push_back(a);
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out_ = fds[0];
    }
    ~ServerProcess() {
        if (pid_ > 0 && !stopped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
    }

    // Reads output until "listening on host:port"; 0 on timeout.
    std::uint16_t WaitForPort() {
        const std::regex re("listening on [0-9.]+:([0-9]+)");
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char buf[512];
            const auto n = read(out_, buf, sizeof buf);
            if (n <= 0) return 0;
            output_.append(buf, static_cast<std::size_t>(n));
            std::smatch m;
            if (std::regex_search(output_, m, re))
                return static_cast<std::uint16_t>(std::stoi(m[1]));
        }
        return 0;
    }
    void SendTerminate() { kill(pid_, SIGTERM); }
    // Waits for the exit status (-1 if it did not exit cleanly).
    int Wait() {
        int status = 0;
        waitpid(pid_, &status, 0);
        stopped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    bool Running() const { return pid_ > 0; }
    // True while the process has not exited.
    bool Alive() {
        if (pid_ <= 0 || stopped_) return false;
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) stopped_ = true;
        return !stopped_;
    }
    // Everything it printed so far (read while waiting for the port, and by Drain).
    const std::string& Output() {
        Drain();
        return output_;
    }
    void Drain() {
        char buf[4096];
        pollfd p{out_, POLLIN, 0};
        while (poll(&p, 1, 0) > 0) {
            const auto n = read(out_, buf, sizeof buf);
            if (n <= 0) break;
            output_.append(buf, static_cast<std::size_t>(n));
        }
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    bool stopped_ = false;
    std::string output_;
};

struct UdpClient {
    std::unique_ptr<EnetTransport> transport;
    std::unique_ptr<ClientSession> session;
    std::vector<ClientEvent> events;

    explicit UdpClient(const std::string& nick) {
        transport = EnetTransport::Open({}, nullptr);
        ClientSettings s;
        s.nickname = nick;
        session = std::make_unique<ClientSession>(*transport, s);
    }
    void Update(double now) {
        session->Update(now);
        ClientEvent e;
        while (session->PollEvent(e)) events.push_back(std::move(e));
    }
    template <typename E>
    std::vector<E> All() const {
        std::vector<E> out;
        for (const auto& e : events)
            if (auto* p = std::get_if<E>(&e)) out.push_back(*p);
        return out;
    }
};

}  // namespace vx::net
