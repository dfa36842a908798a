// Operations and events of the room service as plain structs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "net/protocol/Refusal.h"
#include "net/protocol/Value.h"

namespace vx::net {

// ---- client operations ----
struct Hello {
    std::string gameVersion;
    std::uint8_t region = 0;
    std::string nickname;
};
struct JoinLobby {};
struct LeaveLobby {};
struct GetRoomList {};
struct RoomOptions {
    std::uint8_t maxPlayers = 0;  // 0: the service's limit
    bool visible = true;
    bool open = true;
    bool cleanupCacheOnLeave = true;  // the leaver's buffered calls and objects go with it
    std::int32_t playerTtlMs = 0;     // > 0: a dropped actor stays inactive this long (rejoin)
    PropertyTable properties;
    std::vector<std::string> lobbyKeys;
    std::string password;  // empty: none; checked by the service, never sent back
};
struct CreateRoom {
    std::string name;
    RoomOptions options;
};
struct JoinRoom {
    std::string name;
    std::string password;
};
struct RejoinRoom {
    std::string name;
    std::int32_t actor = 0;
    std::string token;
};
struct LeaveRoom {
    bool becomeInactive = false;
};
struct SetRoomFlags {
    std::optional<bool> open;
    std::optional<bool> visible;
    std::optional<std::uint8_t> maxPlayers;
};
struct Ping {
    double clientTime = 0;
};
struct Bye {};

// ---- both ways: the service stamps the sender and relays ----
struct SetRoomProperty {
    std::int32_t sender = 0;
    Property property;
};
struct SetPlayerProperty {
    std::int32_t sender = 0;
    std::int32_t actor = 0;
    Property property;
};
struct SetNickname {
    std::int32_t actor = 0;
    std::string nickname;
};
struct SetMaster {
    std::int32_t sender = 0;
    std::int32_t actor = 0;
};

enum class RpcTarget : std::uint8_t { All = 0, Others, MasterClient, Actor, AllViaServer };

struct Rpc {
    std::int32_t sender = 0;
    std::int32_t viewId = 0;
    std::string method;
    ValueArray args;
    RpcTarget target = RpcTarget::All;
    std::int32_t targetActor = 0;
    bool buffered = false;
    double serverTime = 0;
};
struct Instantiate {
    std::int32_t sender = 0;
    std::vector<std::int32_t> viewIds;  // first id names the object
    std::string prefab;
    Vec3 position;
    Quat rotation;
    std::uint8_t group = 0;
    ValueArray data;
    bool sceneObject = false;  // owned by the room, survives its creator
    double serverTime = 0;
};
struct Destroy {
    std::int32_t sender = 0;
    std::int32_t viewId = 0;
};
struct State {
    std::int32_t sender = 0;
    std::int32_t viewId = 0;
    ValueArray values;
    double serverTime = 0;
};

// ---- service events ----
struct Welcome {
    double serverTime = 0;
    std::uint8_t region = 0;
    std::uint8_t sendRate = 0;  // state streams per second the service expects
};
struct Refused {
    std::uint8_t op = 0;  // OpCode of the refused operation
    Refusal code = Refusal::None;
    std::string text;
};
struct LobbyJoined {};
struct RoomInfo {
    std::string name;
    std::uint8_t playerCount = 0;
    std::uint8_t maxPlayers = 0;
    bool open = true;
    bool hasPassword = false;
    bool removed = false;      // in a partial list: this room is gone
    PropertyTable properties;  // lobby-visible keys only
};
struct RoomList {
    bool full = true;  // false: only the rooms that changed
    std::vector<RoomInfo> rooms;
};
struct PlayerInfo {
    std::int32_t actor = 0;
    std::string nickname;
    bool inactive = false;
    PropertyTable properties;
};
struct RoomJoined {
    std::string name;
    std::int32_t actor = 0;
    std::int32_t master = 0;
    bool created = false;
    bool rejoined = false;
    std::uint8_t maxPlayers = 0;
    bool open = true;
    bool visible = true;
    bool hasPassword = false;
    std::string token;  // presented by RejoinRoom
    std::vector<std::string> lobbyKeys;
    PropertyTable properties;
    std::vector<PlayerInfo> players;
};
struct PlayerJoined {
    PlayerInfo player;
};
struct PlayerLeft {
    std::int32_t actor = 0;
    bool inactive = false;
};
struct RoomLeft {};
struct Pong {
    double clientTime = 0;
    double serverTime = 0;
};
struct Kicked {
    Refusal code = Refusal::None;
    std::string text;
};

// ---- atomic property updates: the service applies them one at a time in arrival order and
// relays the result as an ordinary SetRoomProperty / SetPlayerProperty ----
struct AddToProperty {
    std::int32_t actor = 0;  // 0: the room's table; otherwise the sender's own
    std::string key;
    std::int32_t delta = 0;  // a missing key counts as an int of 0
};
struct SetPropertyIfEqual {
    std::int32_t actor = 0;  // 0: the room's table; otherwise the sender's own
    Property property;       // written only while the key holds `expected`
    Value expected;          // null: only while the key is missing
};

// The index + 1 is the body type on the wire (OpCode).
using Message = std::variant<Hello, JoinLobby, LeaveLobby, GetRoomList, CreateRoom, JoinRoom,
                             RejoinRoom, LeaveRoom, SetRoomFlags, Ping, Bye, SetRoomProperty,
                             SetPlayerProperty, SetNickname, SetMaster, Rpc, Instantiate, Destroy,
                             State, Welcome, Refused, LobbyJoined, RoomList, RoomJoined,
                             PlayerJoined, PlayerLeft, RoomLeft, Pong, Kicked, AddToProperty,
                             SetPropertyIfEqual>;

inline std::uint8_t OpCode(const Message& m) {
    return static_cast<std::uint8_t>(m.index() + 1);
}

template <typename T>
constexpr std::uint8_t OpCodeOf() {
    return static_cast<std::uint8_t>(Message(T{}).index() + 1);
}

// Name of a body type for logs ("Rpc", "CreateRoom"); "unknown" outside the set.
const char* OpName(std::uint8_t op);

}  // namespace vx::net
