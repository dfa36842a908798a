// Refusal texts.
#include "net/protocol/Refusal.h"

namespace vx::net {

// Maps each refusal code to a fixed English sentence through one switch. The results are string
// literals, so the pointer is never null, stays valid for the whole run and must not be freed.
const char* RefusalText(Refusal code) {
    // There is no default label, which lets compilers that check enum switches warn when a new
    // Refusal has no text here.
    switch (code) {
        // None is the success value, the one AddedValue returns once it has filled its result, so
        // it gets a text like the others.
        case Refusal::None:
            return "ok";
        case Refusal::WrongGameVersion:
            return "game version not served here";
        case Refusal::UnknownRegion:
            return "unknown region";
        case Refusal::NotConnected:
            return "say hello first";
        case Refusal::AlreadyConnected:
            return "already connected";
        case Refusal::AlreadyInRoom:
            return "already in a room";
        case Refusal::NotInRoom:
            return "not in a room";
        case Refusal::InvalidRoomName:
            return "invalid room name";
        case Refusal::RoomExists:
            return "a room of that name exists";
        case Refusal::RoomNotFound:
            return "no room of that name";
        case Refusal::RoomFull:
            return "room is full";
        case Refusal::RoomClosed:
            return "room is closed";
        case Refusal::WrongPassword:
            return "wrong password";
        case Refusal::TooManyRooms:
            return "too many rooms in this region";
        case Refusal::RejoinRefused:
            return "no inactive actor to rejoin";
        case Refusal::NotYourProperty:
            return "an actor writes only its own player properties";
        case Refusal::UnknownActor:
            return "no such actor in the room";
        case Refusal::InvalidViewId:
            return "view id outside the sender's range";
        case Refusal::ViewIdInUse:
            return "view id already in use";
        case Refusal::NotOwner:
            return "only the owner or the master client may do that";
        case Refusal::CacheFull:
            return "room's event cache is full";
        case Refusal::RateLimited:
            return "too many messages per second";
        case Refusal::MalformedPacket:
            return "malformed packet";
        case Refusal::ReplayedPacket:
            return "replayed or out-of-order packet";
        case Refusal::UnknownOperation:
            return "unknown operation";
        case Refusal::ServerFull:
            return "service has no room for more connections";
        case Refusal::Timeout:
            return "timed out";
        case Refusal::ServerShutdown:
            return "service is shutting down";
        case Refusal::InvalidArgument:
            return "invalid argument";
        case Refusal::PacketTooLarge:
            return "packet larger than the service accepts";
        case Refusal::ReceiverTooSlow:
            return "connection too slow to keep up";
        case Refusal::OutOfMemory:
            return "service is short of memory";
        // AddedValue returns this for a present value that is neither an int nor a byte, so a
        // float, a bool or a stored null is refused, while a missing key counts as 0.
        case Refusal::NotAnInteger:
            return "property holds a value that is not an integer";
        case Refusal::ValueChanged:
            return "property no longer holds the expected value";
        // The range depends on the type already stored: adding 1 to 255 is refused for a byte but
        // gives 256 for an int.
        case Refusal::OutOfRange:
            return "result outside the property's integer type";
    }
    // Reached by a number that names no enumerator, which a Refusal can hold when it is cast from
    // a plain 16-bit integer.
    return "unknown reason";
}

}  // namespace vx::net
