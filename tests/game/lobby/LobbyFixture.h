// Worlds with the lobby on the in-process room service, and a small map with a match
// controller written to their content folder, so the lobby can find it and load it.
#pragma once

#include "MatchFixture.h"
#include "game/lobby/ConnectMenu.h"
#include "game/lobby/LobbyScript.h"
#include "game/lobby/RegisterLobbyComponents.h"
#include "game/lobby/ServerChose.h"
#include "platform/engine/SceneManager.h"

namespace vx::testing {

class LobbyRoom : public MatchRoom {
protected:
    LobbyRoom() {
        WriteScene("TestMap", Map());
        // A scene without a match controller: no room may name it.
        WriteScene("Main", {{"name", "Main"}, {"objects", nlohmann::json::array()}});
    }

    static void SetUpLobby(World& w) {
        game::RegisterMatchComponents(w.registry());
        RegisterPhysicsComponents(w.registry());
        InstallPhysics(w);
        w.registry().Register<FakeWaves>("FakeWaves");
        w.registry().Register<FakeLaterParts>("FakeLaterParts");
        game::RegisterLobbyComponents(w.registry());
    }

    World& Client(const std::string& name) { return AddWorld(name, SetUpLobby); }

    game::LobbyStep Stepper() {
        return [this](World&) { Step(); };
    }

    static game::RoomSettings TestRoom(const std::string& mode = "TDM") {
        game::RoomSettings s;
        s.map = "TestMap";
        s.mode = mode;
        s.kills = 30;
        s.maxPlayers = 6;
        s.maxBots = 3;
        return s;
    }

    game::LobbyResult Run(World& w, game::LobbyCommand::Action action, const std::string& room,
                          game::RoomSettings settings = TestRoom(), int region = -1) {
        game::LobbyCommand c;
        c.action = action;
        c.name = w.name();
        c.room = room;
        c.settings = std::move(settings);
        c.region = region;
        c.maxSeconds = 3;
        return game::RunLobby(w, c, Stepper());
    }

    static game::ConnectMenu* Lobby(World& w) { return game::ConnectMenu::instance(w).Get(); }
};

}  // namespace vx::testing
