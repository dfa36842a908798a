// The built vortanex-server as a process, two client sessions over real UDP on loopback.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "ServerProcess.h"

namespace vx::net {
namespace {

// Runs a whole session against the real server process: two clients connect, meet in a room,
// exchange a call and a state update, and are told when the server stops. Each stage waits for its
// result before the next begins, because a join needs the room and a call needs both players in
// it. One thread steps both clients, so nothing moves on their side outside runUntil.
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
        // Each wait has its own 5-second limit, and the final done() decides the result.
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
    // Covers both directions at once: the call goes from a to b, the state from b to a.
    ASSERT_TRUE(runUntil([&] { return !b.All<Rpc>().empty() && !a.All<State>().empty(); }));
    EXPECT_EQ(b.All<Rpc>()[0].sender, a.session->LocalActor());
    EXPECT_EQ(a.All<State>()[0].values[0], Value(Vec3{1, 2, 3}));
    EXPECT_GT(a.session->RoundTripMs(), 0.0);

    server.SendTerminate();
    // Must come before Wait, which blocks and would leave both clients without updates.
    ASSERT_TRUE(runUntil([&] { return !b.All<DisconnectedEvent>().empty(); }));
    EXPECT_EQ(b.All<DisconnectedEvent>()[0].reason, Refusal::ServerShutdown);
    // Wait gives -1 for a process ended by a signal, so 0 means the server handled SIGTERM and
    // exited by itself.
    EXPECT_EQ(server.Wait(), 0);
}

}  // namespace
}  // namespace vx::net
