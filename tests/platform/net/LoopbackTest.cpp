// Two Worlds and the embedded room service over real UDP on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <unistd.h>

#include "NetTestComponents.h"
#include "net/server/ServerHost.h"

namespace vx::testing {
namespace {

// Plays a short two-player session in which packets pass through the operating system's sockets
// and real time passes. SetUp writes the Thing template and starts the host, which must come
// before AddWorld because each World loads that content and connects to the host's port. StepUntil
// then drives the Worlds by hand until an awaited state shows up. Nothing arrives at a known frame
// here, so the test waits on conditions instead of counting steps.
class Loopback : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("vx-pnet-loopback-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "resources");
        std::ofstream(dir_ / "resources" / "Thing.json") << ThingTemplate().dump();
        net::ServerHostOptions o;
        o.settings.gameVersions = {"V2.0"};
        std::string error;
        host_ = net::ServerHost::Start(o, nullptr, &error);
        ASSERT_TRUE(host_) << error;
    }
    void TearDown() override {
        // The Worlds go before the host they talk to. TearDown also runs when SetUp stopped at its
        // assertion, so host_ can still be null.
        worlds_.clear();
        if (host_) host_->Stop();
        std::filesystem::remove_all(dir_);
    }
    World& AddWorld(const std::string& name) {
        WorldOptions o;
        o.name = name;
        o.contentDir = dir_.string();
        o.logToConsole = false;
        worlds_.push_back(std::make_unique<World>(std::move(o)));
        World& w = *worlds_.back();
        RegisterNetComponents(w.registry());
        SetUpTestWorld(w);
        NetworkSettings s;
        s.serverAddress = "127.0.0.1";
        s.serverPort = host_->Port();
        s.nickname = name;
        InstallNetwork(w, s);
        return w;
    }
    // Real time passes between frames here; gives up after five seconds.
    bool StepUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            // The condition is tested before the clock, so a state reached in the last frame still
            // counts. Each pass plays 20 ms of game time but sleeps for 2 ms.
            if (std::chrono::steady_clock::now() > end) return false;
            for (auto& w : worlds_) w->Step(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    std::filesystem::path dir_;
    std::unique_ptr<net::ServerHost> host_;
    std::vector<std::unique_ptr<World>> worlds_;
};

TEST_F(Loopback, CallsObjectsAndStateCrossARealSocket) {
    World& a = AddWorld("Ann");
    World& b = AddWorld("Bob");
    Network& na = Network::Of(a);
    Network& nb = Network::Of(b);
    na.ConnectUsingSettings("V2.0");
    nb.ConnectUsingSettings("V2.0");
    ASSERT_TRUE(StepUntil([&] { return na.connected() && nb.connected(); }));
    na.CreateRoom("Loop");
    ASSERT_TRUE(StepUntil([&] { return na.inRoom(); }));
    nb.JoinRoom("Loop");
    // Bob being in the room does not mean Ann has heard of him yet, so both sides are awaited.
    ASSERT_TRUE(StepUntil([&] { return nb.inRoom() && na.playerList().size() == 2; }));

    GameObject* thing = na.Instantiate("Thing", {0, 0, 0}, Quaternion{1, 0, 0, 0});
    ASSERT_NE(thing, nullptr);
    const int id = thing->GetComponent<NetworkView>()->viewID();
    thing->GetComponent<NetworkView>()->RPC("Note", RpcTarget::Others, "over udp");
    thing->GetComponent<StateProbe>()->label = "streamed";
    // The label is set after the call is sent, and the journal below is read once the label has
    // arrived.
    ASSERT_TRUE(StepUntil([&] {
        NetworkView* v = nb.FindView(id);
        return v && v->GetComponent<StateProbe>()->label == "streamed";
    }));
    EXPECT_EQ(JournalOf(b),
              (std::vector<std::string>{"Thing#" + std::to_string(id) + " spawn by 1",
                                        "Thing#" + std::to_string(id) + " note over udp"}));
    EXPECT_GE(na.time(), 0.0);
    EXPECT_NEAR(na.time(), nb.time(), 0.25);  // one service clock
}

}  // namespace
}  // namespace vx::testing
