// The built vortanex-server as a process, two client sessions over real UDP on loopback.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <regex>

#include "net/client/ClientSession.h"
#include "net/transport/EnetTransport.h"

extern char** environ;

namespace vx::net {
namespace {

// Runs the server with port 0 and reads the port it reports.
class ServerProcess {
public:
    ServerProcess() {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<std::string> args = {VX_SERVER_BINARY, "--host", "127.0.0.1", "--port", "0",
                                         "--game-version", "V2.0",   "--region",  "eu"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, VX_SERVER_BINARY, &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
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

TEST(ServerProcess, TwoClientsMeetInARoomOverLoopbackUdp) {
    ServerProcess server;
    ASSERT_TRUE(server.Running());
    const auto port = server.WaitForPort();
    ASSERT_NE(port, 0);
    const std::string address = "127.0.0.1:" + std::to_string(port);

    UdpClient a("alice [3]"), b("bob [1]");
    ASSERT_TRUE(a.transport && b.transport);
    const auto start = std::chrono::steady_clock::now();
    auto now = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    auto runUntil = [&](const std::function<bool()>& done) {
        for (double end = now() + 5.0; now() < end && !done();) {
            a.Update(now());
            b.Update(now());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    };

    a.session->Connect(address, "V2.0", 0);
    b.session->Connect(address, "V2.0", 0);
    ASSERT_TRUE(runUntil([&] { return a.session->IsConnected() && b.session->IsConnected(); }));
    RoomOptions options;
    options.maxPlayers = 4;
    options.properties = {{"MapName", "Royale"}};
    a.session->CreateRoom("udp: DM", options);
    ASSERT_TRUE(runUntil([&] { return a.session->State() == ClientState::Joined; }));
    b.session->JoinRoom("udp: DM");
    ASSERT_TRUE(runUntil([&] { return b.session->State() == ClientState::Joined; }));
    EXPECT_EQ(*FindProperty(b.session->Room()->properties, "MapName"), Value("Royale"));

    a.session->SendRpc(1, "SendChatMessage", {" hello", "Team_1"}, RpcTarget::Others);
    const auto view = b.session->AllocateViewId();
    b.session->SendState(view, {Vec3{1, 2, 3}, true});
    ASSERT_TRUE(runUntil([&] { return !b.All<Rpc>().empty() && !a.All<State>().empty(); }));
    EXPECT_EQ(b.All<Rpc>()[0].sender, a.session->LocalActor());
    EXPECT_EQ(a.All<State>()[0].values[0], Value(Vec3{1, 2, 3}));
    EXPECT_GT(a.session->RoundTripMs(), 0.0);

    server.SendTerminate();
    ASSERT_TRUE(runUntil([&] { return !b.All<DisconnectedEvent>().empty(); }));
    EXPECT_EQ(b.All<DisconnectedEvent>()[0].reason, Refusal::ServerShutdown);
    EXPECT_EQ(server.Wait(), 0);
}

}  // namespace
}  // namespace vx::net
