// FlatBuffers tables to message structs, under the wire limits.
#include "net/protocol/PacketReader.h"

#include <bit>

#include "net/protocol/CompactPacket.h"
#include "net/protocol/ValueCodec.h"
#include "net/protocol/Wire_generated.h"

namespace vx::net {
namespace {

namespace w = vx::wire;
using FbBytes = flatbuffers::Vector<std::uint8_t>;
using FbProps = flatbuffers::Vector<flatbuffers::Offset<w::Property>>;
using FbStrings = flatbuffers::Vector<flatbuffers::Offset<flatbuffers::String>>;

// Thrown inside the decoder only; Read turns it into a ReadResult.
struct LimitBroken {
    // Kept as a bare pointer, so the text has to outlive the unwinding; the messages written in
    // this decoder are string literals, which do.
    const char* what;
};

// Turns tables that have already passed the verifier, or raw record bytes, into message structs.
// It holds no state besides the limits, and a broken limit at whatever depth leaves by throwing
// LimitBroken, so helpers can return plain values and be nested inside initializers.
class Decoder {
public:
    explicit Decoder(const WireLimits& l) : l_(l) {}

    // Names and free text differ in their byte limit alone; `what` becomes the detail reported
    // when the limit is broken.
    std::string Name(const flatbuffers::String* s, const char* what) const {
        return Text(s, l_.maxNameBytes, what);
    }
    std::string Str(const flatbuffers::String* s, const char* what) const {
        return Text(s, l_.maxStringBytes, what);
    }

    // The limit itself is allowed: with a limit of 8, a count of 8 passes and 9 throws. The list
    // readers call this before they build anything, so an oversized list costs no allocation.
    void Count(std::size_t n, std::size_t limit, const char* what) const {
        if (n > limit) throw LimitBroken{what};
    }

    // A list of values in the compact form; a missing list is an empty one.
    ValueArray Vals(const FbBytes* bytes) const {
        ValueArray out;
        const char* what = nullptr;
        // ReadValues reports failure by returning false and leaving its reason in `what`; the
        // throw carries that reason up to the read result.
        if (bytes && !ReadValues(Span(bytes), l_, out, what)) throw LimitBroken{what};
        return out;
    }

    // A missing value yields a default Value rather than an error, which lets an optional field
    // such as `expected` be left out.
    Value Val(const FbBytes* bytes) const {
        Value out;
        const char* what = nullptr;
        if (bytes && !ReadValue(Span(bytes), l_, out, what)) throw LimitBroken{what};
        return out;
    }

    // A nested table may be absent even in a verified buffer, hence the null check. An absent key
    // reads as an empty string and so is refused by the same test as an empty one.
    Property Prop(const w::Property* p) const {
        if (!p) throw LimitBroken{"missing property"};
        Property out{Name(p->key(), "property key"), Val(p->value())};
        if (out.key.empty()) throw LimitBroken{"empty property key"};
        return out;
    }

    // An absent table and an empty one give the same result. Entries keep their wire order, and
    // one bad entry fails the whole packet.
    PropertyTable Props(const FbProps* ps) const {
        PropertyTable out;
        if (!ps) return out;
        Count(ps->size(), l_.maxProperties, "too many properties");
        for (auto p : *ps) out.push_back(Prop(p));
        return out;
    }

    // `what` serves both failures: too many entries, and one entry longer than a name may be.
    std::vector<std::string> Names(const FbStrings* ss, std::size_t limit, const char* what) const {
        std::vector<std::string> out;
        if (!ss) return out;
        Count(ss->size(), limit, what);
        for (auto s : *ss) out.push_back(Name(s, what));
        return out;
    }

    PlayerInfo Player(const w::PlayerInfo* p) const {
        if (!p) throw LimitBroken{"missing player"};
        return {p->actor(), Str(p->nickname(), "nickname"), p->inactive(), Props(p->properties())};
    }

    // Decodes one body into its struct. The caller must have ruled out a null body, because the
    // cases dereference body_as_X() unchecked; that accessor returns null unless the type matches,
    // so each case has to use the accessor of its own label.
    Message Body(const w::Message* m) const {
        switch (m->body_type()) {
            case w::Body::Hello: {
                auto b = m->body_as_Hello();
                return Hello{Name(b->game_version(), "game version"), b->region(),
                             Str(b->nickname(), "nickname")};
            }
            case w::Body::JoinLobby:
                return JoinLobby{};
            case w::Body::LeaveLobby:
                return LeaveLobby{};
            case w::Body::GetRoomList:
                return GetRoomList{};
            case w::Body::CreateRoom: {
                auto b = m->body_as_CreateRoom();
                // When the options table is absent, the RoomOptions defaults stand: visible, open,
                // cache cleanup on, no password and maxPlayers 0, the service's limit.
                CreateRoom out{Name(b->name(), "room name"), {}};
                if (auto o = b->options()) {
                    // Filled by position, so this list must follow the member order of
                    // RoomOptions. Swapping two neighbours of the same type, such as visible and
                    // open, would still compile.
                    out.options = {o->max_players(),
                                   o->visible(),
                                   o->open(),
                                   o->cleanup_cache_on_leave(),
                                   o->player_ttl_ms(),
                                   Props(o->properties()),
                                   Names(o->lobby_keys(), l_.maxLobbyKeys, "lobby keys"),
                                   Str(o->password(), "password")};
                }
                return out;
            }
            case w::Body::JoinRoom: {
                auto b = m->body_as_JoinRoom();
                return JoinRoom{Name(b->name(), "room name"), Str(b->password(), "password")};
            }
            case w::Body::RejoinRoom: {
                auto b = m->body_as_RejoinRoom();
                return RejoinRoom{Name(b->name(), "room name"), b->actor(),
                                  Str(b->token(), "token")};
            }
            case w::Body::LeaveRoom:
                return LeaveRoom{m->body_as_LeaveRoom()->become_inactive()};
            case w::Body::SetRoomFlags: {
                auto b = m->body_as_SetRoomFlags();
                SetRoomFlags out;
                // These fields tell absent from false or 0. An absent one leaves the optional
                // empty, so a request that carries just open = false says nothing about visible or
                // maxPlayers.
                if (b->open().has_value()) out.open = b->open().value();
                if (b->visible().has_value()) out.visible = b->visible().value();
                if (b->max_players().has_value()) out.maxPlayers = b->max_players().value();
                return out;
            }
            case w::Body::Ping:
                return Ping{m->body_as_Ping()->client_time()};
            case w::Body::Bye:
                return Bye{};
            case w::Body::SetRoomProperty: {
                auto b = m->body_as_SetRoomProperty();
                return SetRoomProperty{b->sender(), Prop(b->property())};
            }
            case w::Body::SetPlayerProperty: {
                auto b = m->body_as_SetPlayerProperty();
                return SetPlayerProperty{b->sender(), b->actor(), Prop(b->property())};
            }
            case w::Body::SetNickname: {
                auto b = m->body_as_SetNickname();
                return SetNickname{b->actor(), Str(b->nickname(), "nickname")};
            }
            case w::Body::SetMaster: {
                auto b = m->body_as_SetMaster();
                return SetMaster{b->sender(), b->actor()};
            }
            case w::Body::Rpc: {
                auto b = m->body_as_Rpc();
                // The FlatBuffers verifier checks layout, not enum ranges, so an undefined target
                // number can get this far. It must be stopped before the cast below, which relies
                // on both RpcTarget enums using the same numbers.
                if (static_cast<std::uint8_t>(b->target()) >
                    static_cast<std::uint8_t>(w::RpcTarget::MAX))
                    throw LimitBroken{"unknown call target"};
                return Rpc{b->sender(),
                           b->view_id(),
                           Name(b->method(), "method name"),
                           Vals(b->args()),
                           static_cast<RpcTarget>(b->target()),
                           b->target_actor(),
                           b->buffered(),
                           b->server_time()};
            }
            case w::Body::Instantiate: {
                auto b = m->body_as_Instantiate();
                Instantiate out;
                out.sender = b->sender();
                if (auto ids = b->view_ids()) {
                    // Counted before the copy, so the limit also bounds the allocation. Order is
                    // preserved because the first id names the object.
                    Count(ids->size(), l_.maxViewIdsPerObject, "too many view ids");
                    out.viewIds.assign(ids->begin(), ids->end());
                }
                out.prefab = Name(b->prefab(), "template path");
                // Position and rotation are optional on the wire; when one is missing, the member
                // keeps the default of its type.
                if (auto p = b->position()) out.position = {p->x(), p->y(), p->z()};
                if (auto r = b->rotation()) out.rotation = {r->x(), r->y(), r->z(), r->w()};
                out.group = b->group();
                out.data = Vals(b->data());
                out.sceneObject = b->scene_object();
                out.serverTime = b->server_time();
                return out;
            }
            case w::Body::Destroy: {
                auto b = m->body_as_Destroy();
                return Destroy{b->sender(), b->view_id()};
            }
            case w::Body::State: {
                auto b = m->body_as_State();
                return State{b->sender(), b->view_id(), Vals(b->values()), b->server_time()};
            }
            case w::Body::Welcome: {
                auto b = m->body_as_Welcome();
                return Welcome{b->server_time(), b->region(), b->send_rate()};
            }
            case w::Body::Refused: {
                auto b = m->body_as_Refused();
                return Refused{b->op(), static_cast<Refusal>(b->code()), Str(b->text(), "text")};
            }
            case w::Body::LobbyJoined:
                return LobbyJoined{};
            case w::Body::RoomList: {
                auto b = m->body_as_RoomList();
                RoomList out{b->full(), {}};
                if (auto rooms = b->rooms()) {
                    Count(rooms->size(), l_.maxRoomsPerList, "too many rooms");
                    // Also filled by position, in the member order of RoomInfo; open, has_password
                    // and removed are three bools in a row that the compiler would not tell apart.
                    for (auto r : *rooms)
                        out.rooms.push_back({Name(r->name(), "room name"), r->player_count(),
                                             r->max_players(), r->open(), r->has_password(),
                                             r->removed(), Props(r->properties())});
                }
                return out;
            }
            case w::Body::RoomJoined: {
                auto b = m->body_as_RoomJoined();
                RoomJoined out{Name(b->name(), "room name"),
                               b->actor(),
                               b->master(),
                               b->created(),
                               b->rejoined(),
                               b->max_players(),
                               b->open(),
                               b->visible(),
                               b->has_password(),
                               Str(b->token(), "token"),
                               Names(b->lobby_keys(), l_.maxLobbyKeys, "lobby keys"),
                               Props(b->properties()),
                               {}};
                // Players are added after the rest so that their number can be checked before the
                // first one is decoded.
                if (auto ps = b->players()) {
                    Count(ps->size(), l_.maxPlayersPerRoom, "too many players");
                    for (auto p : *ps) out.players.push_back(Player(p));
                }
                return out;
            }
            case w::Body::PlayerJoined: {
                return PlayerJoined{Player(m->body_as_PlayerJoined()->player())};
            }
            case w::Body::PlayerLeft: {
                auto b = m->body_as_PlayerLeft();
                return PlayerLeft{b->actor(), b->inactive()};
            }
            case w::Body::RoomLeft:
                return RoomLeft{};
            case w::Body::Pong: {
                auto b = m->body_as_Pong();
                return Pong{b->client_time(), b->server_time()};
            }
            case w::Body::Kicked: {
                auto b = m->body_as_Kicked();
                return Kicked{static_cast<Refusal>(b->code()), Str(b->text(), "text")};
            }
            case w::Body::AddToProperty: {
                auto b = m->body_as_AddToProperty();
                AddToProperty out{b->actor(), Name(b->key(), "property key"), b->delta()};
                // This body carries a bare key instead of a Property table, so the empty-key rule
                // in Prop has to be repeated here.
                if (out.key.empty()) throw LimitBroken{"empty property key"};
                return out;
            }
            case w::Body::SetPropertyIfEqual: {
                auto b = m->body_as_SetPropertyIfEqual();
                // An absent `expected` becomes a default Value through Val, while the property
                // itself is mandatory and throws when missing.
                return SetPropertyIfEqual{b->actor(), Prop(b->property()), Val(b->expected())};
            }
            case w::Body::StateBlock:  // many messages: States takes it
            case w::Body::NONE:
                break;
        }
        // Reached by the two labels above and by a type the switch has no case for. Read filters
        // out NONE and StateBlock first, so from there it takes a newly added body without a case
        // to get here.
        throw LimitBroken{"unknown message body"};
    }

    // A block's records, each an ordinary State, appended to out; the block counts
    // as its states against the messages a packet may hold.
    void States(double time, const FbBytes* records, std::vector<Message>& out) const {
        // A packet or block without records adds nothing and is no error.
        if (records) States(time, Span(records), out);
    }

    // Walks records laid end to end: time offset, sender, view id and value length as varints,
    // then the value bytes. There is no record count; the walk ends when the bytes do, and since
    // every varint takes at least one byte, each turn moves `at` forward.
    void States(double time, std::span<const std::uint8_t> bytes, std::vector<Message>& out) const {
        std::size_t at = 0;
        while (at < bytes.size()) {
            // Tested before the record is decoded. With a limit of 64 and 64 messages already in
            // `out`, 65 is compared and the next record throws. `out` may already hold messages
            // from earlier in the packet, and they count too.
            Count(out.size() + 1, l_.maxMessagesPerPacket, "too many messages");
            std::uint32_t micros = 0, sender = 0, view = 0, size = 0;
            // The reads advance `at`, and || evaluates left to right, so this order is the wire
            // order and must match what AppendStateRecordBody writes after the packer's time
            // offset.
            if (!ReadVarint(bytes, at, micros) || !ReadVarint(bytes, at, sender) ||
                !ReadVarint(bytes, at, view) || !ReadVarint(bytes, at, size))
                throw LimitBroken{"state block truncated"};
            // Compared with what is left rather than as at + size, so a huge size cannot wrap
            // around and pass.
            if (size > bytes.size() - at) throw LimitBroken{"state block truncated"};
            // Ids are zigzag coded so that small negative numbers stay short: 2 stands for 1 and 1
            // for -1. The offset counts microseconds after the block's time, so time 100.0 with
            // micros 250000 gives 100.25.
            State s{FromZigZag(sender), FromZigZag(view), {},
                    time + micros * 1e-6};
            const char* what = nullptr;
            if (!ReadValues(bytes.subspan(at, size), l_, s.values, what)) throw LimitBroken{what};
            at += size;
            out.push_back(std::move(s));
        }
    }

    // A packet's records of calls and property writes, each as its ordinary message.
    void Records(double time, std::span<const std::uint8_t> bytes,
                 std::vector<Message>& out) const {
        std::size_t at = 0;
        // This and the next three helpers share the cursor `at` by reference. Each call consumes
        // bytes, so the order of calls below is the record layout and cannot be rearranged.
        auto varint = [&] {
            std::uint32_t v = 0;
            if (!ReadVarint(bytes, at, v)) throw LimitBroken{"record truncated"};
            return v;
        };
        // Returns a view into the packet, not a copy. Testing against the bytes left keeps subspan
        // within bounds and avoids an overflowing sum.
        auto run = [&](std::uint32_t n) {
            if (n > bytes.size() - at) throw LimitBroken{"record truncated"};
            auto part = bytes.subspan(at, n);
            at += n;
            return part;
        };
        // A length that runs past the packet is reported as truncation, and one above the limit
        // under `what`; the string is allocated after both tests.
        auto text = [&](std::size_t limit, const char* what) {
            const auto t = run(varint());
            if (t.size() > limit) throw LimitBroken{what};
            return std::string(t.begin(), t.end());
        };
        // Key length, key, value length, value. The same rules hold as for Prop, so a property is
        // accepted or refused alike in both packet forms.
        auto property = [&] {
            Property p{text(l_.maxNameBytes, "property key"), {}};
            if (p.key.empty()) throw LimitBroken{"empty property key"};
            const char* what = nullptr;
            if (!ReadValue(run(varint()), l_, p.value, what)) throw LimitBroken{what};
            return p;
        };
        while (at < bytes.size()) {
            Count(out.size() + 1, l_.maxMessagesPerPacket, "too many messages");
            // Every record starts with a time offset, even a property write, for which the packer
            // stores 0. It has to be consumed here whatever the kind, or the kind byte would be
            // read from the wrong place.
            const double recordTime = time + varint() * 1e-6;
            const auto kind = run(1)[0];
            if (kind == static_cast<std::uint8_t>(RecordKind::RoomProperty)) {
                const std::int32_t sender = FromZigZag(varint());
                // The sender is read in its own statement first because it precedes the property
                // in the bytes.
                out.push_back(SetRoomProperty{sender, property()});
                continue;
            }
            if (kind == static_cast<std::uint8_t>(RecordKind::PlayerProperty)) {
                const std::int32_t sender = FromZigZag(varint());
                const std::int32_t actor = FromZigZag(varint());
                out.push_back(SetPlayerProperty{sender, actor, property()});
                continue;
            }
            // A record has no overall length, so one of unknown kind cannot be stepped over to
            // find the next; the whole packet is refused.
            if (kind != static_cast<std::uint8_t>(RecordKind::Call))
                throw LimitBroken{"unknown record kind"};
            Rpc call;
            call.serverTime = recordTime;
            call.sender = FromZigZag(varint());
            call.viewId = FromZigZag(varint());
            call.method = text(l_.maxNameBytes, "method name");
            const auto flags = run(1)[0];
            // The low three bits are the target and bit 3 is the buffered flag. 11 is 8 + 3, a
            // buffered call to Actor; 13 leaves 5, beyond AllViaServer, and is refused, as is
            // anything that sets bit 4 or higher.
            if ((flags & 7) > static_cast<std::uint8_t>(RpcTarget::AllViaServer) || flags > 15)
                throw LimitBroken{"unknown call target"};
            call.target = static_cast<RpcTarget>(flags & 7);
            call.buffered = (flags & 8) != 0;
            call.targetActor = FromZigZag(varint());
            // A length of 0 means no arguments: the value reader is skipped and call.args stays
            // empty.
            const auto args = run(varint());
            const char* what = nullptr;
            if (!args.empty() && !ReadValues(args, l_, call.args, what)) throw LimitBroken{what};
            out.push_back(std::move(call));
        }
    }

private:
    // An absent string reads as empty, so a caller that needs text must test for that itself. The
    // limit counts bytes, not characters, and is applied before the copy.
    std::string Text(const flatbuffers::String* s, std::size_t limit, const char* what) const {
        if (!s) return {};
        if (s->size() > limit) throw LimitBroken{what};
        return s->str();
    }

    // The view borrows the packet's memory. Callers check for null first, since the pointer is
    // dereferenced here.
    static std::span<const std::uint8_t> Span(const FbBytes* bytes) {
        return {bytes->data(), bytes->size()};
    }

    // A reference, so a Decoder must not outlive the limits it was given; the ones made below live
    // no longer than a single read.
    const WireLimits& l_;
};

}  // namespace

// Reads the two packet forms without FlatBuffers framing: tag byte, sequence number as a varint,
// eight bytes of base time, then records to the end. Read calls it after resetting `r` and seeing
// one of the tags, so bytes[0] exists.
void PacketReader::ReadRecordPacket(std::span<const std::uint8_t> bytes, const WireLimits& limits,
                                    ReadResult& r) {
    std::size_t at = 1;
    std::uint32_t seq = 0;
    // Starts at 1 to step over the tag. A header that is cut short returns before r.seq is set,
    // leaving it at 0.
    if (!ReadVarint(bytes, at, seq) || bytes.size() - at < 8) {
        r.error = ReadError::Malformed;
        r.detail = "packet header cut short";
        return;
    }
    std::uint64_t bits = 0;
    // Assembled byte by byte, lowest first, so the result does not depend on the host's byte order
    // or on alignment. For 1.0 the last two bytes are F0 and 3F, which land at bits 48 and 56 and
    // give 0x3FF0000000000000.
    for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(bytes[at + i]) << (8 * i);
    at += 8;
    // Set before the records are decoded, so the sequence number is still reported when one of
    // them breaks a limit.
    r.seq = seq;
    try {
        const Decoder d(limits);
        const double time = std::bit_cast<double>(bits);
        if (bytes[0] == kStatePacketTag)
            d.States(time, bytes.subspan(at), r.messages);
        else
            d.Records(time, bytes.subspan(at), r.messages);
    } catch (const LimitBroken& e) {
        // Truncated records and unknown kinds arrive here as well, since the decoder has one
        // exception type; Malformed is kept for a broken header. Messages decoded before the
        // failure are dropped, so a packet is delivered whole or not at all.
        r.error = ReadError::OverLimit;
        r.detail = e.what;
        r.messages.clear();
    }
}

ReadResult PacketReader::Read(std::span<const std::uint8_t> bytes, const WireLimits& limits) {
    ReadResult r;
    Read(bytes, limits, r);
    return r;
}

void PacketReader::Read(std::span<const std::uint8_t> bytes, const WireLimits& limits,
                        ReadResult& r) {
    // The caller may pass the same result again and again, so everything left from the previous
    // packet is cleared first. Clearing the vector keeps its capacity for the next packet.
    r.error = ReadError::None;
    r.detail.clear();
    r.seq = 0;
    r.messages.clear();
    // Comes first, so an oversized packet is refused before its contents are looked at.
    if (bytes.size() > limits.maxPacketBytes) {
        r.error = ReadError::TooLarge;
        r.detail = "packet larger than the limit";
        return;
    }
    // The first byte selects the form. Record packets have no FlatBuffers structure and would fail
    // the verifier, so they must branch off before it.
    if (!bytes.empty() && (bytes[0] == kStatePacketTag || bytes[0] == kCallPacketTag))
        return ReadRecordPacket(bytes, limits, r);
    // Depth: packet, message vector, message, body, options or players,
    // properties, property; values are bytes, nested arrays and all.
    constexpr flatbuffers::uoffset_t depth = 16;
    // The accessors used later follow offsets without bounds checks, so nothing may be read from
    // the packet until this has passed. The depth and table limits bound the work that nested or
    // shared tables can cause.
    flatbuffers::Verifier verifier(bytes.data(), bytes.size(), depth,
                                   static_cast<flatbuffers::uoffset_t>(limits.maxTables));
    // The length test has to stay first: the identifier sits in bytes 4 to 7, after the root
    // offset, and would otherwise be read past the end of a short buffer.
    if (bytes.size() < 8 || !w::PacketBufferHasIdentifier(bytes.data()) ||
        !w::VerifyPacketBuffer(verifier)) {
        r.error = ReadError::Malformed;
        r.detail = "buffer fails verification";
        return;
    }
    const auto* packet = w::GetPacket(bytes.data());
    r.seq = packet->seq();
    const auto* messages = packet->messages();
    // Checked up front so that the reserve below is bounded; the running check in the loop is
    // still needed, as one state block can add many messages.
    if (messages && messages->size() > limits.maxMessagesPerPacket) {
        r.error = ReadError::OverLimit;
        r.detail = "too many messages";
        return;
    }
    Decoder d(limits);
    try {
        // The packer puts states from the front of its queue into the packet's own block, so
        // decoding them before the message vector restores the order they were sent in.
        d.States(packet->state_time(), packet->states(), r.messages);
        if (!messages) return;
        r.messages.reserve(r.messages.size() + messages->size());
        for (auto m : *messages) {
            // Verification lets a union type it does not know pass, as a peer with a newer schema
            // might send, so the range is tested here. Such a packet gets its own error,
            // UnknownBody, and is dropped whole.
            if (!m || m->body_type() == w::Body::NONE || m->body_type() > w::Body::MAX ||
                !m->body()) {
                r.error = ReadError::UnknownBody;
                r.detail = "message without a known body";
                r.messages.clear();
                return;
            }
            // Handled apart from Body because a block expands to any number of messages, while
            // Body returns exactly one.
            if (m->body_type() == w::Body::StateBlock)
                d.States(m->body_as_StateBlock()->server_time(),
                         m->body_as_StateBlock()->states(), r.messages);
            else
                r.messages.push_back(d.Body(m));
            // Counts the total after each entry, leading states and expanded blocks included,
            // which the size of the vector alone does not show.
            d.Count(r.messages.size(), limits.maxMessagesPerPacket, "too many messages");
        }
    } catch (const LimitBroken& e) {
        // The sequence number stays set, but no message from before the failure is handed on.
        r.error = ReadError::OverLimit;
        r.detail = e.what;
        r.messages.clear();
    }
}

}  // namespace vx::net
