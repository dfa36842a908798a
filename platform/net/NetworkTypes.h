// Small value types of the networking client: failures, room options and listings, call targets,
// view synchronization modes, connection states and the delivery information of a message.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/NetworkPlayer.h"
#include "platform/net/PropertyTable.h"

namespace vx {

class NetworkView;

// Why the client lost, or never got, its connection to the service.
enum class DisconnectCause : int {
    None = 0,
    ClosedByClient,    // we asked for it
    ConnectFailed,     // no socket, or nobody answered
    ConnectionLost,    // the link went silent
    ClosedByService,   // the service closed the connection
    WrongGameVersion,  // the service does not accept our game version
    UnknownRegion,
    ServiceFull,
};

const char* DisconnectCauseName(DisconnectCause cause);

// A refused create or join: the service's reason code and its sentence.
struct NetworkFailure {
    int code = 0;
    std::string message;
};

struct RoomOptions {
    int maxPlayers = 0;  // 0: as many as the service allows
    bool isVisible = true;
    bool isOpen = true;
    PropertyTable customRoomProperties;
    std::vector<std::string> propertiesListedInLobby;
    bool cleanupCacheOnLeave = true;  // a leaver's buffered calls and objects go with it
    std::string password;             // empty: none; checked by the service on join
    int playerTtlMs = 0;              // > 0: a dropped player may rejoin within this time
};

// One row of the lobby's room list.
struct RoomInfo {
    std::string name;
    int playerCount = 0;
    int maxPlayers = 0;
    bool open = true;
    bool visible = true;
    bool hasPassword = false;
    PropertyTable customProperties;  // the keys listed in the lobby only
};

// Who runs a remote call. The buffered ones are also replayed to players who join later; the
// ones via the server reach the sender too, in the order the service saw them.
enum class RpcTarget {
    All,
    Others,
    MasterClient,
    AllBuffered,
    OthersBuffered,
    AllViaServer,
    AllBufferedViaServer,
};

// How a view's observed state travels (always unreliable and sequenced: a late one is dropped).
enum class ViewSynchronization {
    Off,
    OnChange,   // only ticks whose written values differ from the last ones sent
    EveryTick,  // every serialization tick
};

enum class ConnectionState { Disconnected, Connecting, Connected, Disconnecting };

// Delivery information of a remote call, a state stream or an instantiation.
struct NetworkMessageInfo {
    NetworkPlayer sender;
    double timestamp = 0;  // server time of sending, in seconds
    NetworkView* networkView = nullptr;
};

}  // namespace vx
