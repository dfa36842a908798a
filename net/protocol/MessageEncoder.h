// Message structs to FlatBuffers tables, into a builder the caller owns (inside net/protocol only).
#pragma once

#include <cstdint>
#include <vector>

#include "net/protocol/Messages.h"
#include "net/protocol/ValueCodec.h"
#include "net/protocol/Wire_generated.h"

namespace vx::net {

namespace w = vx::wire;
using flatbuffers::FlatBufferBuilder;
using flatbuffers::Offset;

// Builds the FlatBuffers table for one message, children first: strings, vectors and nested tables
// are finished before the table that refers to them, because a builder cannot start one while
// another is open. Table picks the Body overload by the message's type and wraps its result with
// the op code. Prop, Props, Player and Vals build the pieces that several messages share. The
// offsets they return mean something only within the same builder, and finishing the buffer is
// left to the caller.
class MessageEncoder {
public:
    // Values are written into scratch, then copied in; a caller that encodes many
    // messages keeps one scratch so they allocate once.
    MessageEncoder(FlatBufferBuilder& b, std::vector<std::uint8_t>& scratch)
        : b_(b), scratch_(scratch) {}

    // A list of values in the compact form; an empty list is left out.
    Offset<flatbuffers::Vector<std::uint8_t>> Vals(const ValueArray& vs) {
        // A zero offset leaves the field out of the table altogether, which is not the same as an
        // empty vector.
        if (vs.empty()) return 0;
        scratch_.clear();
        AppendValues(scratch_, vs);
        return b_.CreateVector(scratch_);
    }

    // Scratch is shared by consecutive properties, so the value has to be copied into the builder
    // before the next call clears it.
    Offset<w::Property> Prop(const Property& p) {
        auto key = b_.CreateString(p.key);
        scratch_.clear();
        AppendValue(scratch_, p.value);
        auto value = b_.CreateVector(scratch_);
        return w::CreateProperty(b_, key, value);
    }

    // The offsets are gathered outside the builder, since Prop creates strings and tables and
    // cannot run while a vector is being written. Unlike Vals, an empty table still writes a
    // vector, of length 0.
    Offset<flatbuffers::Vector<Offset<w::Property>>> Props(const PropertyTable& t) {
        std::vector<Offset<w::Property>> out;
        for (const auto& p : t) out.push_back(Prop(p));
        return b_.CreateVector(out);
    }

    Offset<flatbuffers::Vector<Offset<flatbuffers::String>>> Strings(
        const std::vector<std::string>& ss) {
        return b_.CreateVectorOfStrings(ss);
    }

    Offset<w::PlayerInfo> Player(const PlayerInfo& p) {
        auto nick = b_.CreateString(p.nickname);
        auto props = Props(p.properties);
        return w::CreatePlayerInfo(b_, p.actor, nick, p.inactive, props);
    }

    // Each overload returns the union value offset.
    Offset<void> Body(const Hello& m) {
        // Named locals also fix the order of the strings in the buffer; as arguments of one call
        // they could be created in either order.
        auto v = b_.CreateString(m.gameVersion);
        auto n = b_.CreateString(m.nickname);
        return w::CreateHello(b_, v, m.region, n).Union();
    }
    // A message without fields still gets an empty table, because the union needs an offset to
    // point to.
    Offset<void> Body(const JoinLobby&) { return w::CreateJoinLobby(b_).Union(); }
    Offset<void> Body(const LeaveLobby&) { return w::CreateLeaveLobby(b_).Union(); }
    Offset<void> Body(const GetRoomList&) { return w::CreateGetRoomList(b_).Union(); }
    Offset<void> Body(const CreateRoom& m) {
        auto name = b_.CreateString(m.name);
        const auto& o = m.options;
        auto props = Props(o.properties);
        auto keys = Strings(o.lobbyKeys);
        auto pw = b_.CreateString(o.password);
        // The options are a table of their own, so they must be complete, with their properties,
        // keys and password, before the outer table is begun.
        auto opts = w::CreateRoomOptions(b_, o.maxPlayers, o.visible, o.open, o.cleanupCacheOnLeave,
                                         o.playerTtlMs, props, keys, pw);
        return w::CreateCreateRoom(b_, name, opts).Union();
    }
    Offset<void> Body(const JoinRoom& m) {
        auto name = b_.CreateString(m.name);
        auto pw = b_.CreateString(m.password);
        return w::CreateJoinRoom(b_, name, pw).Union();
    }
    Offset<void> Body(const RejoinRoom& m) {
        auto name = b_.CreateString(m.name);
        auto token = b_.CreateString(m.token);
        return w::CreateRejoinRoom(b_, name, m.actor, token).Union();
    }
    Offset<void> Body(const LeaveRoom& m) {
        return w::CreateLeaveRoom(b_, m.becomeInactive).Union();
    }
    Offset<void> Body(const SetRoomFlags& m) {
        // Carries absence across: an unset optional leaves its field out, so the receiver can tell
        // "do not change open" from "set open to false". Session::ApplyToRoom relies on that
        // difference.
        flatbuffers::Optional<bool> open, visible;
        flatbuffers::Optional<std::uint8_t> maxPlayers;
        if (m.open) open = *m.open;
        if (m.visible) visible = *m.visible;
        if (m.maxPlayers) maxPlayers = *m.maxPlayers;
        return w::CreateSetRoomFlags(b_, open, visible, maxPlayers).Union();
    }
    Offset<void> Body(const Ping& m) { return w::CreatePing(b_, m.clientTime).Union(); }
    Offset<void> Body(const Bye&) { return w::CreateBye(b_).Union(); }
    Offset<void> Body(const SetRoomProperty& m) {
        auto p = Prop(m.property);
        return w::CreateSetRoomProperty(b_, m.sender, p).Union();
    }
    Offset<void> Body(const SetPlayerProperty& m) {
        auto p = Prop(m.property);
        return w::CreateSetPlayerProperty(b_, m.sender, m.actor, p).Union();
    }
    Offset<void> Body(const SetNickname& m) {
        auto n = b_.CreateString(m.nickname);
        return w::CreateSetNickname(b_, m.actor, n).Union();
    }
    Offset<void> Body(const SetMaster& m) {
        return w::CreateSetMaster(b_, m.sender, m.actor).Union();
    }
    Offset<void> Body(const Rpc& m) {
        auto method = b_.CreateString(m.method);
        auto args = Vals(m.args);
        // The target is cast by number, so both RpcTarget enums must number their targets alike.
        // Without arguments, args is the zero offset and the field is left out.
        return w::CreateRpc(b_, m.sender, m.viewId, method, args,
                            static_cast<w::RpcTarget>(m.target), m.targetActor, m.buffered,
                            m.serverTime)
            .Union();
    }
    Offset<void> Body(const Instantiate& m) {
        auto ids = b_.CreateVector(m.viewIds);
        auto prefab = b_.CreateString(m.prefab);
        auto data = Vals(m.data);
        // Vec3 and Quat are FlatBuffers structs, stored inline in the table rather than through an
        // offset. They are passed by address and copied, so these locals need to live only until
        // the call returns.
        w::Vec3 pos(m.position.x, m.position.y, m.position.z);
        w::Quat rot(m.rotation.x, m.rotation.y, m.rotation.z, m.rotation.w);
        return w::CreateInstantiate(b_, m.sender, ids, prefab, &pos, &rot, m.group, data,
                                    m.sceneObject, m.serverTime)
            .Union();
    }
    Offset<void> Body(const Destroy& m) { return w::CreateDestroy(b_, m.sender, m.viewId).Union(); }
    Offset<void> Body(const State& m) {
        // A state without values is sent without the field, as Vals returns zero for an empty
        // list.
        auto values = Vals(m.values);
        return w::CreateState(b_, m.sender, m.viewId, values, m.serverTime).Union();
    }
    Offset<void> Body(const Welcome& m) {
        return w::CreateWelcome(b_, m.serverTime, m.region, m.sendRate).Union();
    }
    Offset<void> Body(const Refused& m) {
        auto t = b_.CreateString(m.text);
        // The code travels as a 16-bit number, while op is passed on as it stands.
        return w::CreateRefused(b_, m.op, static_cast<std::uint16_t>(m.code), t).Union();
    }
    Offset<void> Body(const LobbyJoined&) { return w::CreateLobbyJoined(b_).Union(); }
    // Each room's name and properties are finished before its RoomInfo, and all the rooms before
    // the vector that lists them. A removed room takes the same form with its flag set;
    // Session::Apply then uses only its name.
    Offset<void> Body(const RoomList& m) {
        std::vector<Offset<w::RoomInfo>> rooms;
        rooms.reserve(m.rooms.size());
        for (const auto& r : m.rooms) {
            auto name = b_.CreateString(r.name);
            auto props = Props(r.properties);
            rooms.push_back(w::CreateRoomInfo(b_, name, r.playerCount, r.maxPlayers, r.open,
                                              r.hasPassword, r.removed, props));
        }
        auto vec = b_.CreateVector(rooms);
        return w::CreateRoomList(b_, m.full, vec).Union();
    }
    Offset<void> Body(const RoomJoined& m) {
        auto name = b_.CreateString(m.name);
        auto token = b_.CreateString(m.token);
        auto keys = Strings(m.lobbyKeys);
        auto props = Props(m.properties);
        // Each player brings a nickname and a property table of its own, so the player tables are
        // completed one by one and only then listed in a vector.
        std::vector<Offset<w::PlayerInfo>> players;
        for (const auto& p : m.players) players.push_back(Player(p));
        auto pvec = b_.CreateVector(players);
        // Arguments go by position, and neighbours such as created and rejoined, or open, visible
        // and hasPassword, share a type. Swapping two of them would compile and send wrong values,
        // so keep the order of the generated function.
        return w::CreateRoomJoined(b_, name, m.actor, m.master, m.created, m.rejoined, m.maxPlayers,
                                   m.open, m.visible, m.hasPassword, token, keys, props, pvec)
            .Union();
    }
    Offset<void> Body(const PlayerJoined& m) {
        auto p = Player(m.player);
        return w::CreatePlayerJoined(b_, p).Union();
    }
    Offset<void> Body(const PlayerLeft& m) {
        return w::CreatePlayerLeft(b_, m.actor, m.inactive).Union();
    }
    Offset<void> Body(const RoomLeft&) { return w::CreateRoomLeft(b_).Union(); }
    Offset<void> Body(const Pong& m) {
        return w::CreatePong(b_, m.clientTime, m.serverTime).Union();
    }
    Offset<void> Body(const Kicked& m) {
        auto t = b_.CreateString(m.text);
        return w::CreateKicked(b_, static_cast<std::uint16_t>(m.code), t).Union();
    }
    Offset<void> Body(const AddToProperty& m) {
        auto key = b_.CreateString(m.key);
        return w::CreateAddToProperty(b_, m.actor, key, m.delta).Union();
    }
    Offset<void> Body(const SetPropertyIfEqual& m) {
        auto p = Prop(m.property);
        // Prop has already copied the new value into the builder, so scratch is free for the
        // expected one. A null expected value is encoded like any other, with no case that leaves
        // the field out.
        scratch_.clear();
        AppendValue(scratch_, m.expected);
        auto expected = b_.CreateVector(scratch_);
        return w::CreateSetPropertyIfEqual(b_, m.actor, p, expected).Union();
    }
    // The Message table (op code plus body) for m.
    Offset<w::Message> Table(const Message& m) {
        // The overload is chosen at compile time for each alternative, so a type added to Message
        // without a Body overload does not compile.
        auto body = std::visit([&](const auto& x) { return Body(x); }, m);
        // The op code is cast straight to the union's type, so the two numberings must agree;
        // otherwise a reader would take the body for a different table.
        return w::CreateMessage(b_, static_cast<w::Body>(OpCode(m)), body);
    }

private:
    // Both are references: the builder and scratch must outlive the encoder, and other code must
    // not use scratch while a call here is running.
    FlatBufferBuilder& b_;
    std::vector<std::uint8_t>& scratch_;
};

}  // namespace vx::net
