// One room: its actors, properties, master client, event cache and relays.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "net/protocol/Messages.h"
#include "net/server/EventCache.h"
#include "net/server/RoomContext.h"

namespace vx::net {

struct RoomActor {
    std::int32_t number = 0;
    PeerId peer = kNoPeer;  // kNoPeer while inactive
    std::string nickname;
    PropertyTable properties;
    bool inactive = false;
    double inactiveUntil = 0;
    std::string token;
};

// An object made by Instantiate: who owns it and which views it holds.
struct RoomObject {
    std::int32_t owner = 0;
    bool sceneObject = false;
    std::vector<std::int32_t> viewIds;
};

class Room {
public:
    Room(RoomContext& ctx, std::string name, const RoomOptions& options);

    const std::string& Name() const { return name_; }
    RoomInfo Info() const;  // as the lobby sees it
    bool Visible() const { return visible_; }
    bool Empty() const { return actors_.empty(); }
    std::size_t ActorCount() const { return actors_.size(); }
    // The actors' nicknames in join order, for the host's status lines.
    std::vector<std::string> Nicknames() const;
    std::int32_t Master() const { return master_; }
    const RoomActor* FindActor(std::int32_t number) const;
    const EventCache& Cache() const { return cache_; }
    // Bytes of the lobby-visible properties: what every lobby client is sent for this room.
    std::size_t LobbyBytes() const;
    // Bytes of all its properties: what every joiner is sent of them.
    std::size_t PropertyBytesTotal() const;

    // Join checks in the order a client learns of them; None when it may join.
    Refusal CanJoin(const std::string& password) const;
    std::int32_t Join(PeerId peer, const std::string& nickname, bool created);
    Refusal Rejoin(PeerId peer, std::int32_t actor, const std::string& token);
    // The actor goes, or stays inactive when asked and the room keeps actors.
    void Leave(std::int32_t actor, bool becomeInactive);
    // Drops inactive actors whose time is up.
    void Expire(double now);

    // In-room operations from actor; each refuses or relays.
    void Handle(std::int32_t actor, const SetRoomProperty& m);
    void Handle(std::int32_t actor, const SetPlayerProperty& m);
    void Handle(std::int32_t actor, const AddToProperty& m);
    void Handle(std::int32_t actor, const SetPropertyIfEqual& m);
    void Handle(std::int32_t actor, const SetNickname& m);
    void Handle(std::int32_t actor, const SetMaster& m);
    void Handle(std::int32_t actor, const SetRoomFlags& m);
    void Handle(std::int32_t actor, const Rpc& m);
    void Handle(std::int32_t actor, const Instantiate& m);
    void Handle(std::int32_t actor, const Destroy& m);
    void Handle(std::int32_t actor, State m);

    // Counts of relayed calls and state messages, for the status line.
    std::uint64_t relayed = 0;
    // Set when something the lobby shows has changed.
    bool lobbyDirty = true;
    // The connection that made the room, charged for it while it exists.
    PeerId creator = kNoPeer;
    // The service lane that runs it.
    std::size_t lane = 0;

private:
    RoomActor* Active(std::int32_t number);
    PlayerInfo InfoOf(const RoomActor& a) const;
    // The table a property operation of actor names (target 0: the room's), or nullptr
    // once refused as op.
    PropertyTable* TableFor(std::int32_t actor, std::int32_t target, const std::string& key,
                            std::uint8_t op);
    // A property write with the size checks of every write; the result goes to everyone.
    void Write(std::int32_t actor, std::int32_t target, std::uint8_t op, const Property& p);
    void WriteRoomProperty(std::int32_t actor, std::uint8_t op, const Property& p);
    void WritePlayerProperty(RoomActor& a, std::uint8_t op, const Property& p);
    void SendToAll(Channel ch, const Message& m, std::int32_t except = 0);
    // The active actors in number order, kept beside the map so a relay walks a short array.
    struct Recipient {
        std::int32_t number;
        PeerId peer;
    };
    const std::vector<Recipient>& Recipients();
    void SendTo(std::int32_t actor, Channel ch, const Message& m);
    void RefuseTo(std::int32_t actor, std::uint8_t op, Refusal code);
    void SendJoined(RoomActor& a, bool created, bool rejoined);
    void PickMasterIfNeeded();
    void RemoveObjectsOf(std::int32_t actor);
    bool ViewIdAllowed(std::int32_t actor, std::int32_t id, bool sceneObject) const;
    // Refuses op to actor when bytes more for owner would not fit the cache's limits.
    bool CacheHasRoom(std::int32_t actor, std::int32_t owner, std::uint8_t op, std::size_t bytes);

    RoomContext& ctx_;
    std::string name_;
    std::string password_;
    PropertyTable properties_;
    std::vector<std::string> lobbyKeys_;
    std::uint8_t maxPlayers_;
    bool open_;
    bool visible_;
    bool cleanupOnLeave_;
    std::int32_t playerTtlMs_;
    std::map<std::int32_t, RoomActor> actors_;
    std::vector<Recipient> recipients_;  // rebuilt from actors_ when they change
    bool recipientsStale_ = true;
    std::int32_t master_ = 0;
    std::int32_t nextActor_ = 1;
    EventCache cache_;
    std::map<std::int32_t, RoomObject> objects_;  // by the first view id
    std::map<std::int32_t, std::int32_t> viewToObject_;
};

}  // namespace vx::net
