// Floods against the built server over loopback UDP: honest players still get in and play.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "ServerProcess.h"
#include "UdpFlood.h"

namespace vx::net {
namespace {

using Clock = std::chrono::steady_clock;

#ifdef __SANITIZE_ADDRESS__
// The sanitized server is several times slower: a lighter flood, a looser bound.
constexpr int kFloodDivisor = 4;
constexpr double kHonestWithin = 3.0;
#else
// Burst sizes are divided by this as integers: with 4, a burst of 100 becomes 25 and one of 50
// becomes 12.
constexpr int kFloodDivisor = 1;
constexpr double kHonestWithin = 1.0;
#endif
using testing::EnetConnectDatagram;
using testing::RawUdp;

double Since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// Steps clients until done or the time is up.
bool RunUntil(std::vector<UdpClient*> clients, double seconds, const std::function<bool()>& done,
              const std::function<void()>& each = {}) {
    // Set once and shared by every call, so the time a client sees keeps growing from one RunUntil
    // to the next, nested calls included.
    static const auto start = Clock::now();
    // The condition is tested before the first step, so a wait that is already satisfied returns
    // true without updating anyone.
    for (const auto end = Clock::now() + std::chrono::duration<double>(seconds);
         Clock::now() < end && !done();) {
        // Clients move forward only when they are in this list; one left out neither sends nor
        // reads during the wait.
        for (auto* c : clients) c->Update(Since(start));
        if (each) each();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Asked once more, so a condition met by the very last update still counts as success.
    return done();
}

// 15 strings of 1,000 characters, about 15 KB per call, with each string short enough for the
// client to accept.
ValueArray BigArgs() {
    ValueArray args;
    for (int i = 0; i < 15; ++i) args.push_back(std::string(1000, 'b'));
    return args;
}

// Background senders that stop when the test ends; each bounded in rate and time.
class Floods {
public:
    ~Floods() { Stop(); }
    // The thread starts at once and keeps its own copy of the burst. It captures this, so the
    // object has to stay in place until Stop has joined the thread.
    void Add(std::function<void()> burst) {
        threads_.emplace_back([this, burst] {
            const auto end = Clock::now() + std::chrono::seconds(8);
            while (!stop_ && Clock::now() < end) {
                // The 5 ms pause allows at most 200 bursts a second: 100 datagrams a burst is no
                // more than 20,000 a second.
                burst();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    // May run twice, from the test and again from the destructor; the joinable check skips threads
    // that were already joined. The flag is set first, or join would wait for the eight-second
    // limit.
    void Stop() {
        stop_ = true;
        for (auto& t : threads_)
            if (t.joinable()) t.join();
    }

private:
    // Written by the test's thread while the senders read it, hence atomic.
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

// Two honest players meet in a room and exchange a call; the seconds that took, or -1.
double HonestGame(const std::string& address, const std::string& room) {
    UdpClient a("alice"), b("bob");
    // Timing starts before Connect, so the result covers the handshake, both room steps and the
    // call. Four waits of 3 seconds each bound the whole at about 12 seconds.
    const auto begin = Clock::now();
    a.session->Connect(address, "V2.0", 0);
    b.session->Connect(address, "V2.0", 0);
    if (!RunUntil({&a, &b}, 3,
                  [&] { return a.session->IsConnected() && b.session->IsConnected(); }))
        return -1;
    // The room has to exist before the second player asks for it by name, so creation is awaited
    // first.
    a.session->CreateRoom(room, {});
    if (!RunUntil({&a, &b}, 3, [&] { return a.session->State() == ClientState::Joined; }))
        return -1;
    b.session->JoinRoom(room);
    if (!RunUntil({&a, &b}, 3, [&] { return b.session->State() == ClientState::Joined; }))
        return -1;
    a.session->SendRpc(1, "SendChatMessage", {" hi", "Team_1"}, RpcTarget::Others);
    if (!RunUntil({&a, &b}, 3, [&] { return !b.All<Rpc>().empty(); })) return -1;
    return Since(begin);
}

TEST(Floods, AnHonestClientConnectsAndPlaysWithinASecondDuringHandshakeAndByteFloods) {
    ServerProcess server;
    const auto port = server.WaitForPort();
    ASSERT_NE(port, 0);
    const std::string address = "127.0.0.1:" + std::to_string(port);

    Floods floods;
    // Connects without a cookie from one socket: before, 5,000 of these filled every slot.
    RawUdp noCookie("127.0.0.2");
    // A new id for every datagram; only the sender thread touches this counter while the flood
    // runs.
    std::uint32_t id = 0;
    floods.Add([&] {
        for (int i = 0; i < 100 / kFloodDivisor; ++i)
            noCookie.SendTo(port, EnetConnectDatagram(++id, 0));
    });
    // A sender that can receive: it has a cookie, and opens handshakes it never finishes.
    RawUdp withCookie("127.0.0.3");
    const std::uint32_t cookie = withCookie.FetchCookie(port, [] {});
    // Zero is what the first flood sends as its cookie, so a zero here would make the second flood
    // a repeat of the first.
    ASSERT_NE(cookie, 0u);
    std::uint32_t id2 = 0;
    floods.Add([&] {
        for (int i = 0; i < 100 / kFloodDivisor; ++i)
            withCookie.SendTo(port, EnetConnectDatagram(++id2, cookie));
    });
    // Junk at 1,400 bytes a datagram, and a player sending 15 KB calls as fast as it can.
    RawUdp junk("127.0.0.4");
    floods.Add([&] {
        for (int i = 0; i < 50 / kFloodDivisor; ++i)
            junk.SendTo(port, std::vector<std::uint8_t>(1400, 0x5A));
    });
    std::atomic<bool> flooderIn{false};
    // This client lives wholly on its own thread, because HonestGame keeps the main thread busy
    // stepping its two players.
    std::thread byteFlood([&] {
        UdpClient f("flood");
        f.session->Connect(address, "V2.0", 0);
        RunUntil({&f}, 3, [&] { return f.session->IsConnected(); });
        f.session->CreateRoom("flood room", {});
        RunUntil({&f}, 3, [&] { return f.session->State() == ClientState::Joined; });
        // Set even when a wait above timed out, so the main thread's loop ends after about 6
        // seconds at worst.
        flooderIn = true;
        // Sends one 15 KB call per step until the client finds itself disconnected, or for 4
        // seconds. Nobody else joins this room, so the load falls on the server.
        RunUntil(
            {&f}, 4, [&] { return f.session->State() == ClientState::Disconnected; },
            [&] { f.session->SendRpc(1, "Big", BigArgs(), RpcTarget::Others, true); });
    });
    while (!flooderIn) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Lets the byte flood run for a while before the measurement begins.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    const double took = HonestGame(address, "honest room");
    RecordProperty("honest_game_seconds", std::to_string(took));
    // Needed beside the upper bound: the -1 of a failed game would pass as less than
    // kHonestWithin.
    EXPECT_GE(took, 0) << "the honest players did not get through";
    EXPECT_LT(took, kHonestWithin);
    byteFlood.join();
    floods.Stop();
    // Output takes just what is already in the pipe, so late messages need time to be written
    // first.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    const std::string& out = server.Output();
    EXPECT_NE(out.find("without a valid cookie"), std::string::npos);
    EXPECT_NE(out.find("disconnecting connection"), std::string::npos);  // the byte flooder
    EXPECT_TRUE(server.Alive());
    // Shows the last 3,000 characters: output of 5,000 starts at 2,000, and shorter output starts
    // at 0, which avoids an unsigned underflow.
    if (HasFailure()) ADD_FAILURE() << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
}

TEST(Floods, AReceiverThatCannotKeepUpIsDroppedAndOtherRoomsStayQuick) {
    // The rate options are raised far above what the sender produces, so the queue cap is the
    // limit that gets reached. 17 calls of 15,000 bytes make 255,000; an 18th makes 270,000, past
    // 262,144.
    ServerProcess server({"--max-queued-bytes", "262144", "--bytes-per-second", "100000000",
                          "--byte-burst", "100000000", "--rate", "100000"});
    const auto port = server.WaitForPort();
    ASSERT_NE(port, 0);
    const std::string address = "127.0.0.1:" + std::to_string(port);
    UdpClient sender("sender"), slow("slow"), p("p"), q("q");
    for (auto* c : {&sender, &slow, &p, &q}) c->session->Connect(address, "V2.0", 0);
    auto all = std::vector<UdpClient*>{&sender, &slow, &p, &q};
    ASSERT_TRUE(RunUntil(all, 3, [&] {
        for (auto* c : all)
            if (!c->session->IsConnected()) return false;
        return true;
    }));
    sender.session->CreateRoom("busy", {});
    p.session->CreateRoom("quiet", {});
    ASSERT_TRUE(RunUntil(all, 3, [&] {
        return sender.session->State() == ClientState::Joined &&
               p.session->State() == ClientState::Joined;
    }));
    slow.session->JoinRoom("busy");
    q.session->JoinRoom("quiet");
    ASSERT_TRUE(RunUntil(all, 3, [&] {
        return slow.session->State() == ClientState::Joined &&
               q.session->State() == ClientState::Joined;
    }));
    // The slow one stops reading; the sender streams 15 KB calls at it.
    std::vector<UdpClient*> live{&sender, &p, &q};
    double worst = 0;
    // Searching Output on every step also empties the server's pipe as the test goes along.
    const bool dropped = RunUntil(
        live, 6, [&] { return server.Output().find("too slow to keep up") != std::string::npos; },
        [&] {
            sender.session->SendRpc(1, "Big", BigArgs(), RpcTarget::Others);
            // Taken after the big call is handed over, so only the ping in the quiet room is
            // timed.
            const auto asked = Clock::now();
            const auto before = q.All<Rpc>().size();
            p.session->SendRpc(1, "Ping", {}, RpcTarget::Others);
            // This inner wait steps just the quiet pair. A ping that never arrives costs a full
            // second, which alone breaks the 0.25 bound below.
            RunUntil({&p, &q}, 1, [&] { return q.All<Rpc>().size() > before; });
            worst = std::max(worst, Since(asked));
        });
    EXPECT_TRUE(dropped);
    RecordProperty("other_room_worst_seconds", std::to_string(worst));
    EXPECT_LT(worst, 0.25) << "another room's calls stayed quick";
    EXPECT_TRUE(server.Alive());
}

TEST(Floods, UnderAOneGigabyteLimitTheServerSurvivesTheMemoryAttacksAndServesOtherRooms) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the address sanitizer reserves terabytes of address space for itself";
#endif
    // The cap is 1024 x 1024 x 1024 bytes of address space. The "--" ends prlimit's own options,
    // so the server's are passed on untouched. prlimit then becomes the server, so the process id
    // still names the right process.
    ServerProcess server({}, {"prlimit", "--as=1073741824", "--"});
    const auto port = server.WaitForPort();
    ASSERT_NE(port, 0);
    const std::string address = "127.0.0.1:" + std::to_string(port);
    // Several connections, each filling its rooms' caches with big buffered calls and
    // making rooms that outlive them with heavy lobby properties.
    std::vector<std::unique_ptr<UdpClient>> attackers;
    for (int i = 0; i < 8; ++i) {
        attackers.push_back(std::make_unique<UdpClient>("a" + std::to_string(i)));
        attackers.back()->session->Connect(address, "V2.0", 0);
    }
    // Plain pointers for RunUntil; the vector above keeps ownership.
    std::vector<UdpClient*> all;
    for (auto& a : attackers) all.push_back(a.get());
    RunUntil(all, 3, [&] {
        for (auto* c : all)
            if (!c->session->IsConnected()) return false;
        return true;
    });
    RoomOptions keep;
    // Five minutes, far longer than the six rounds, which take about 6 x 1.3 = 7.8 seconds.
    keep.playerTtlMs = 300000;
    keep.lobbyKeys = {"Desc"};
    keep.properties = {{"Desc", std::string(900, 'd')}};
    // Eight clients over six rounds ask for 48 rooms, named r0-0 to r7-5 so that no name repeats.
    for (int round = 0; round < 6; ++round) {
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i]->session->CreateRoom("r" + std::to_string(i) + "-" + std::to_string(round),
                                        keep);
        // The condition is never true, so this sends for the full second, one buffered call per
        // client and step.
        RunUntil(
            all, 1, [] { return false; },
            [&] {
                for (auto* c : all)
                    c->session->SendRpc(1, "Big", BigArgs(), RpcTarget::Others, true);
            });
        for (auto* c : all) c->session->LeaveRoom(true);
        // Keeps the clients stepping so that the leave requests go out before the next round
        // creates rooms.
        RunUntil(all, 0.3, [] { return false; });
    }
    EXPECT_TRUE(server.Alive());
    const double took = HonestGame(address, "after the attack");
    // Checks only that the game completes; unlike the first test, it sets no time bound.
    EXPECT_GE(took, 0);
    EXPECT_TRUE(server.Alive());
}

}  // namespace
}  // namespace vx::net
