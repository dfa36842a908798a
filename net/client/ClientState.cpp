// State names.
#include "net/client/ClientState.h"

namespace vx::net {

// Maps each state to its fixed name. The switch has no default, so compilers that check enum
// switches can warn when a new state lacks a case.
const char* ClientStateName(ClientState state) {
    switch (state) {
        case ClientState::Uninitialized:
            return "Uninitialized";
        case ClientState::Connecting:
            return "Connecting";
        case ClientState::Connected:
            return "Connected";
        case ClientState::JoiningLobby:
            return "JoiningLobby";
        case ClientState::JoinedLobby:
            return "JoinedLobby";
        case ClientState::Joining:
            return "Joining";
        case ClientState::Joined:
            return "Joined";
        case ClientState::Leaving:
            return "Leaving";
        case ClientState::Disconnecting:
            return "Disconnecting";
        case ClientState::Disconnected:
            return "Disconnected";
    }
    // Reached only by a value outside the enumerators, such as one cast from a number.
    return "Unknown";
}

}  // namespace vx::net
