// A room of several Worlds and the in-process room service, stepped together with a fixed frame
// time and seeded random numbers, so every multiplayer behaviour repeats exactly.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/server/RoomService.h"
#include "net/transport/InProcessEndpoint.h"
#include "net/transport/InProcessNetwork.h"
#include "platform/engine/World.h"
#include "platform/net/Network.h"
#include "tests/TempPath.h"

namespace vx::testing {

class RoomOfWorlds : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.02f;
    static constexpr const char* kService = "service";
    static constexpr const char* kVersion = "V2.0";

    explicit RoomOfWorlds(std::uint64_t seed = 7) : net_(seed) {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        contentDir_ = test::TempPath("vx-pnet-" + std::string(test->test_suite_name()) + "-" +
                                     test->name());
        std::filesystem::remove_all(contentDir_);
        std::filesystem::create_directories(contentDir_ / "resources");
        net::ServiceSettings s;
        s.gameVersions = {kVersion};
        s.flushInterval = 1.0 / 30;  // the relay tick these tests' frame counts allow for
        serviceEndpoint_ = net_.CreateEndpoint(kService);
        service_ = std::make_unique<net::RoomService>(std::move(s), *serviceEndpoint_);
    }
    ~RoomOfWorlds() override {
        worlds_.clear();  // sessions before their endpoints
        endpoints_.clear();
        std::filesystem::remove_all(contentDir_);
    }

    // Writes content/resources/<path>.json for the Worlds to load.
    void WriteTemplate(const std::string& path, const nlohmann::json& node) {
        auto file = contentDir_ / "resources" / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << node.dump(2);
    }

    // A World with the network client over its own in-process endpoint; `setUp` registers
    // test components before anything loads.
    World& AddWorld(const std::string& nickname,
                    const std::function<void(World&)>& setUp = nullptr) {
        endpoints_.push_back(net_.CreateEndpoint("client-" + std::to_string(worlds_.size() + 1)));
        WorldOptions o;
        o.name = nickname;
        o.seed = 100 + worlds_.size();
        o.contentDir = contentDir_.string();
        o.logToConsole = false;
        auto world = std::make_unique<World>(std::move(o));
        RegisterNetComponents(world->registry());
        NetworkSettings ns;
        ns.serverAddress = serviceAddress_;
        ns.transport = endpoints_.back().get();
        ns.nickname = nickname;
        InstallNetwork(*world, ns);
        if (setUp) setUp(*world);
        worlds_.push_back(std::move(world));
        return *worlds_.back();
    }

    World& Connected(const std::string& nickname,
                     const std::function<void(World&)>& setUp = nullptr) {
        World& w = AddWorld(nickname, setUp);
        Network::Of(w).ConnectUsingSettings(kVersion);
        StepUntil([&] { return Network::Of(w).connectionStateDetailed() == "Connected"; });
        EXPECT_TRUE(Network::Of(w).connected()) << nickname;
        return w;
    }

    // Creates the room, or joins it when another World made it already.
    World& InRoom(const std::string& nickname, const std::string& room = "Room",
                  RoomOptions options = {}, const std::function<void(World&)>& setUp = nullptr) {
        World& w = Connected(nickname, setUp);
        if (service_->FindRoom(0, room))
            Network::Of(w).JoinRoom(room, options.password);
        else
            Network::Of(w).CreateRoom(room, options);
        StepUntil([&] { return Network::Of(w).inRoom(); });
        EXPECT_TRUE(Network::Of(w).inRoom()) << nickname;
        Step(2);  // let the others hear of the newcomer
        return w;
    }

    // One frame for the service and then for every World, in the order they were added.
    void Step(int frames = 1) {
        for (int f = 0; f < frames; ++f) {
            now_ += static_cast<double>(kFrame);
            net_.AdvanceTo(now_);
            service_->Update(now_);
            net_.AdvanceTo(now_);
            for (auto& w : worlds_) w->Step(kFrame);
        }
    }
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 200) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }

    net::InProcessNetwork net_;
    std::unique_ptr<net::InProcessEndpoint> serviceEndpoint_;
    std::unique_ptr<net::RoomService> service_;
    std::vector<std::unique_ptr<net::InProcessEndpoint>> endpoints_;
    std::vector<std::unique_ptr<World>> worlds_;
    std::filesystem::path contentDir_;
    std::string serviceAddress_ = kService;  // where Worlds added next look for the service
    double now_ = 0;
};

}  // namespace vx::testing
