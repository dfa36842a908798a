// What a client session reports, queued in arrival order for the caller to drain.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "net/protocol/Messages.h"

namespace vx::net {

struct ConnectedEvent {
    std::uint8_t region = 0;
};
struct DisconnectedEvent {
    Refusal reason = Refusal::None;  // None: closed by us or the transport
    std::string text;
    bool leftRoom = false;  // the room view went with the connection
};
struct JoinedLobbyEvent {};
struct RoomListEvent {};  // RoomList() changed
struct JoinedRoomEvent {
    bool created = false;
    bool rejoined = false;
};
struct CreateRoomFailedEvent {
    Refusal code = Refusal::None;
    std::string text;
};
struct JoinRoomFailedEvent {
    Refusal code = Refusal::None;
    std::string text;
};
struct LeftRoomEvent {};
struct PlayerEnteredEvent {
    std::int32_t actor = 0;
};
struct PlayerLeftEvent {
    std::int32_t actor = 0;
    bool inactive = false;
};
struct MasterSwitchedEvent {
    std::int32_t actor = 0;
};
struct RoomPropertyEvent {
    std::int32_t sender = 0;
    std::string key;
};
struct PlayerPropertyEvent {
    std::int32_t actor = 0;
    std::string key;
};
struct NicknameEvent {
    std::int32_t actor = 0;
};
struct RoomFlagsEvent {};
struct OperationRefusedEvent {
    std::uint8_t op = 0;
    Refusal code = Refusal::None;
    std::string text;
};

// Calls, objects and state streams are handed over as they came off the wire
// (sender and server time filled in by the service).
using ClientEvent =
    std::variant<ConnectedEvent, DisconnectedEvent, JoinedLobbyEvent, RoomListEvent,
                 JoinedRoomEvent, CreateRoomFailedEvent, JoinRoomFailedEvent, LeftRoomEvent,
                 PlayerEnteredEvent, PlayerLeftEvent, MasterSwitchedEvent, RoomPropertyEvent,
                 PlayerPropertyEvent, NicknameEvent, RoomFlagsEvent, OperationRefusedEvent, Rpc,
                 Instantiate, Destroy, State>;

}  // namespace vx::net
