// GameSetup: makes a World into a game client: registers every component type content may name
// and installs the engine services the game uses.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/World.h"
#include "platform/net/NetworkSettings.h"

namespace vx::game {

struct ClientOptions {
    std::string name = "client";
    uint64_t seed = 1;
    std::string contentDir;  // empty: the default content folder
    std::string profileDir;  // empty: an in-memory preference store
    bool logToConsole = true;
    NetworkSettings network;  // where the room service is, or offline mode
    bool drawn = true;        // false: nobody watches, what only a picture shows is skipped
};

// A World with the game's components and services, and its preference store opened.
std::unique_ptr<World> CreateGameWorld(const ClientOptions& options);
// Registers components and installs services on an existing World.
void SetUpGameWorld(World& world, const NetworkSettings& network = {});

}  // namespace vx::game
