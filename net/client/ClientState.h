// Connection states of a client session, with the names shown to the player.
#pragma once

#include <cstdint>

namespace vx::net {

enum class ClientState : std::uint8_t {
    Uninitialized,  // never connected yet
    Connecting,     // transport handshake and hello under way
    Connected,      // welcomed by the service, not in lobby or room
    JoiningLobby,
    JoinedLobby,
    Joining,  // create, join or rejoin sent
    Joined,   // in a room
    Leaving,
    Disconnecting,
    Disconnected,
};

// "Disconnected", "JoinedLobby", ...
const char* ClientStateName(ClientState state);

}  // namespace vx::net
