// Whole game clients in one room on a shipped map, over the in-process room service and stepped
// on one clock; a client can be left for a window to step, the others follow it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/GameSetup.h"
#include "game/match/MatchLauncher.h"
#include "net/server/RoomService.h"
#include "net/transport/InProcessEndpoint.h"
#include "net/transport/InProcessNetwork.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/net/Network.h"

namespace vx::testing {

class MatchClients {
public:
    static constexpr const char* kVersion = "V2.0";

    explicit MatchClients(std::uint64_t seed = 7) : net_(seed), seed_(seed) {
        net::ServiceSettings s;
        s.gameVersions = {kVersion};
        serviceEndpoint_ = net_.CreateEndpoint("service");
        service_ = std::make_unique<net::RoomService>(std::move(s), *serviceEndpoint_);
    }
    ~MatchClients() {
        worlds_.clear();  // sessions before their endpoints
        endpoints_.clear();
    }

    // A client connected to the service; `screen` is the size its UI lays out for.
    World& Connect(const std::string& nickname, Vector2 screen = {1280, 720}) {
        endpoints_.push_back(net_.CreateEndpoint("client-" + std::to_string(worlds_.size() + 1)));
        game::ClientOptions o;
        o.name = nickname;
        o.seed = seed_ * 100 + worlds_.size();
        o.logToConsole = false;
        o.network.serverAddress = "service";
        o.network.transport = endpoints_.back().get();
        o.network.nickname = nickname + " [1]";
        worlds_.push_back(game::CreateGameWorld(o));
        World& w = *worlds_.back();
        w.screen().width = int(screen.x), w.screen().height = int(screen.y);
        Network& net = Network::Of(w);
        net.SetNickname(o.network.nickname);
        net.ConnectUsingSettings(kVersion);
        StepUntil([&] { return net.connected(); }, 10);
        return w;
    }

    // Into the room (the first client makes it) with the map loaded: a spectator with the
    // in-room menu open, as the lobby leaves a player.
    bool Enter(World& w, const game::RoomSettings& room) {
        Network& net = Network::Of(w);
        const std::string name = game::OnlineRoomName(room.map, room.mode);
        if (!roomMade_)
            net.CreateRoom(name, game::OnlineRoomOptions(room));
        else
            net.JoinRoom(name);
        roomMade_ = true;
        if (!StepUntil([&] { return net.inRoom(); }, 10)) return false;
        net.SetMessageQueueRunning(false);  // the map's controller starts it again
        if (!w.sceneManager().LoadSceneNow(room.map)) return false;
        Step(kFrame);
        return true;
    }

    // The service, then every client but `skip` (which its window steps), by `dt` seconds.
    void Step(float dt, World* skip = nullptr) {
        now_ += dt;
        net_.AdvanceTo(now_);
        service_->Update(now_);
        net_.AdvanceTo(now_);
        for (auto& w : worlds_)
            if (w.get() != skip) w->Step(dt);
    }
    bool StepUntil(const std::function<bool()>& done, double seconds) {
        for (double t = 0; t < seconds && !done(); t += kFrame) Step(kFrame);
        return done();
    }

    std::vector<std::unique_ptr<World>>& worlds() { return worlds_; }
    static constexpr float kFrame = 1.0f / 60;

private:
    net::InProcessNetwork net_;
    std::uint64_t seed_;
    std::unique_ptr<net::InProcessEndpoint> serviceEndpoint_;
    std::unique_ptr<net::RoomService> service_;
    std::vector<std::unique_ptr<net::InProcessEndpoint>> endpoints_;
    std::vector<std::unique_ptr<World>> worlds_;
    bool roomMade_ = false;
    double now_ = 0;
};

}  // namespace vx::testing
