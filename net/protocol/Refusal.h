// Reasons the service gives when it refuses an operation or drops a connection.
#pragma once

#include <cstdint>

namespace vx::net {

enum class Refusal : std::uint16_t {
    None = 0,
    WrongGameVersion,
    UnknownRegion,
    NotConnected,
    AlreadyConnected,
    AlreadyInRoom,
    NotInRoom,
    InvalidRoomName,
    RoomExists,
    RoomNotFound,
    RoomFull,
    RoomClosed,
    WrongPassword,
    TooManyRooms,
    RejoinRefused,
    NotYourProperty,
    UnknownActor,
    InvalidViewId,
    ViewIdInUse,
    NotOwner,
    CacheFull,
    RateLimited,
    MalformedPacket,
    ReplayedPacket,
    UnknownOperation,
    ServerFull,
    Timeout,
    ServerShutdown,
    InvalidArgument,
    PacketTooLarge,
    ReceiverTooSlow,
    OutOfMemory,
    NotAnInteger,
    ValueChanged,
    OutOfRange,
};

// A clear sentence for logs and for the player ("room is full").
const char* RefusalText(Refusal code);

}  // namespace vx::net
