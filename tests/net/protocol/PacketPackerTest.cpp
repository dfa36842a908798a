// Encode-once packing: copied message bytes must read back exactly as freshly encoded ones.
#include <gtest/gtest.h>

#include <algorithm>

#include "net/protocol/PacketPacker.h"
#include "net/protocol/PacketReader.h"
#include "net/protocol/PacketWriter.h"

namespace vx::net {
namespace {

// Messages of every shape the relay carries, with strings of every length modulo 8
// so that the copied bytes land on every possible padding.
std::vector<Message> Mixed() {
    std::vector<Message> out;
    for (int i = 0; i < 8; ++i) {
        // Lengths run from 1 to 8 ("a", "bb", up to eight times 'h'), so each remainder modulo 8
        // comes up once. Fewer rounds would leave some paddings untried.
        const std::string text(static_cast<std::size_t>(i) + 1, 'a' + i);
        out.push_back(State{i,
                            1001 + i,
                            {9.75 + i, Vec3{1, 2, 3}, Quat{0, 0.7f, 0, 0.7f}, text, true,
                             std::uint8_t{7}, ValueArray{PlayerRef{i}, 2.5f}},
                            100.0 + i});
        // The text serves as method name and as first argument, so two strings inside one call
        // change length together, and calls alternate with states in the list.
        out.push_back(Rpc{i, 1001, text, {text, 1.5f, 3.0}, RpcTarget::Others, 0, false, 4.0});
    }
    RoomJoined joined;
    joined.name = "load-1: DM";
    joined.actor = 2;
    joined.token = "0123456789abcdef";
    joined.lobbyKeys = {"MapName"};
    joined.properties = {{"MapName", "Royale"}};
    joined.players = {{1, "Player (1) [3]", false, {{"Team", "Team_1"}}}};
    out.push_back(joined);
    out.push_back(Pong{1.25, 2.5});
    SetRoomFlags flags;
    flags.visible = false;
    out.push_back(flags);
    out.push_back(
        Instantiate{3, {3001, 3002}, "Prefab", Vec3{1, 2, 3}, Quat{}, 0, {"x"}, false, 5});
    return out;
}

// Decoded messages, encoded again by the plain writer, must give the same bytes
// as the originals encoded by it: every field and type survived the copy.
void ExpectSameMessages(const std::vector<Message>& got, std::span<const Message> want) {
    // A fatal assertion in a helper returns from the helper only, and the calling test carries on.
    // Here it keeps want[i] within bounds when the counts differ.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(PacketWriter::Encode(1, got[i]), PacketWriter::Encode(1, want[i])) << i;
}

// The plain writer is checked first, so once that passes a later mismatch comes from the packer.
// The packer's output is then judged by decoding it and encoding the result again, not by
// comparing packets byte for byte.
TEST(PacketPacker, CopiedMessagesReadBackAsTheWriterEncodesThem) {
    const auto messages = Mixed();
    // The writer's own packet keeps the states and calls that share it with other messages.
    auto written = PacketReader::Read(PacketWriter::Encode(1, messages), WireLimits{});
    ASSERT_TRUE(written.Ok()) << written.detail;
    ExpectSameMessages(written.messages, messages);
    PacketPacker packer;
    // Twice: the second round reuses the store and builders after Clear.
    for (int round = 0; round < 2; ++round) {
        // The handles live for one round only, so none taken before Clear is packed after it.
        std::vector<EncodedMessage> encoded;
        for (const auto& m : messages) encoded.push_back(packer.Add(m));
        // Each recipient gets its own selection and order of the same encodings.
        for (std::size_t start = 0; start < messages.size(); start += 5) {
            std::vector<EncodedMessage> picked;
            std::vector<Message> expected;
            for (std::size_t k = 0; k < messages.size(); ++k) {
                // Mixed gives 20 messages (8 states, 8 calls and 4 others), and 3 shares no factor
                // with 20, so each index is picked exactly once. With start 5 the order is 5, 8,
                // 11, 14, 17, 0, 3 and so on. If the list grew to a multiple of 3, some messages
                // would repeat and others would drop out.
                const std::size_t i = (start + k * 3) % messages.size();
                picked.push_back(encoded[i]);
                expected.push_back(messages[i]);
            }
            std::size_t used = 0;
            // SIZE_MAX rules out splitting, so used has to cover the whole selection. The sequence
            // number changes with each start (1, 6, 11, 16), which would show up a header left
            // over from the previous Pack.
            auto bytes = packer.Pack(start + 1, picked, SIZE_MAX, used);
            EXPECT_EQ(used, picked.size());
            auto r = PacketReader::Read(bytes, WireLimits{});
            ASSERT_TRUE(r.Ok()) << r.detail;
            EXPECT_EQ(r.seq, start + 1);
            ExpectSameMessages(r.messages, expected);
        }
        packer.Clear();
        EXPECT_EQ(packer.StoredBytes(), 0u);
    }
}

// Bytes survive one Retire and are dropped by the next, so a handle stays usable until the second
// Retire after its Add.
TEST(PacketPacker, RetireKeepsWhatCameSinceThePreviousRetire) {
    PacketPacker packer;
    const Message older = State{1, 1001, {1.0}, 0}, newer = State{2, 2001, {"two"}, 0},
                  newest = Rpc{3, 3001, "Hit", {3}, RpcTarget::All, 0, false, 0};
    // This handle is used below for its size only. It must not be packed after the second Retire,
    // when its bytes are forgotten.
    const auto a = packer.Add(older);
    packer.Retire();
    const auto b = packer.Add(newer);
    packer.Retire();  // forgets a, keeps b
    const auto c = packer.Add(newest);
    const std::size_t kept = packer.StoredBytes();
    // One message was added before the last Retire and one after it, so a single Pack has to
    // gather bytes from both sides of that call.
    const EncodedMessage both[] = {b, c};
    std::size_t used = 0;
    auto r = PacketReader::Read(packer.Pack(7, both, SIZE_MAX, used), WireLimits{});
    ASSERT_TRUE(r.Ok()) << r.detail;
    const std::vector<Message> want = {newer, newest};
    ExpectSameMessages(r.messages, want);
    EXPECT_LT(kept, a.size + b.size + c.size + c.recordSize) << "the first store was reused";
}

// The caller drives the split: Pack takes as many messages from the front as fit the target and
// reports the number in used, and the loop moves on by that many until nothing is left.
TEST(PacketPacker, SplitsAtTheTargetSizeWithoutLosingOrReordering) {
    auto messages = Mixed();
    PacketPacker packer;
    std::vector<EncodedMessage> encoded;
    for (const auto& m : messages) encoded.push_back(packer.Add(m));
    // A target of 1 byte forces one message per packet, 900 lets several share one, and 200 lies
    // in between, where large and small messages behave differently.
    for (std::size_t target : {std::size_t{1}, std::size_t{200}, std::size_t{900}}) {
        std::span<const EncodedMessage> rest(encoded);
        std::size_t done = 0;
        std::size_t packets = 0;
        while (!rest.empty()) {
            std::size_t used = 0;
            auto bytes = packer.Pack(1, rest, target, used);
            // This also keeps the loop finite, since with used at 0 the rest would never get
            // shorter.
            ASSERT_GE(used, 1u);  // a message larger than the target still goes, alone
            // The target binds only packets of two or more messages, because a lone message may be
            // larger than it.
            if (used > 1) {
                EXPECT_LE(bytes.size(), target);
            }
            auto r = PacketReader::Read(bytes, WireLimits{});
            ASSERT_TRUE(r.Ok()) << r.detail;
            // Comparing with the slice that starts at done ties each packet to its place in the
            // list, so a lost, doubled or swapped message fails in the packet where it happens.
            ExpectSameMessages(r.messages, std::span<const Message>(messages).subspan(done, used));
            done += used;
            ++packets;
            rest = rest.subspan(used);
        }
        EXPECT_EQ(done, messages.size());
        // No two messages fit in one byte, so the 20 messages need 20 packets, while at 900 bytes
        // fewer than 10 must do.
        if (target == 1) {
            EXPECT_EQ(packets, messages.size());
        }
        if (target == 900) {
            EXPECT_LT(packets, messages.size() / 2);
        }
    }
}

// What a relay sends each tick: one state per player in the room, then a call.
std::vector<Message> Tick(double now) {
    std::vector<Message> out;
    for (int actor = 1; actor <= 7; ++actor)
        out.push_back(State{actor,
                            actor * 1000 + 1,
                            {Vec3{1.5f * actor, 2, -3}, std::uint8_t{200}, actor, 0.25f},
                            now + actor * 0.0015});
    // Its time is 10.5 ms below that of actor 7's state just before it, so times within one packet
    // do not have to rise. It also parts the seven states from the last one, which therefore has
    // no state next to it.
    out.push_back(Rpc{3, 3001, "Hit", {3}, RpcTarget::All, 0, false, now});
    out.push_back(State{2, -5, {}, now});  // no values, and a view id below zero
    return out;
}

// States are compared field by field because their time may come back slightly rounded, which a
// comparison of encoded bytes would report as a difference.
void ExpectSameStates(const std::vector<Message>& got, const std::vector<Message>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        const auto* g = std::get_if<State>(&got[i]);
        const auto* w = std::get_if<State>(&want[i]);
        // Either both entries are states or neither is. For other messages only the position is
        // checked here, not the contents.
        ASSERT_EQ(g == nullptr, w == nullptr) << i;
        if (!g) continue;
        EXPECT_EQ(g->sender, w->sender) << i;
        EXPECT_EQ(g->viewId, w->viewId) << i;
        EXPECT_NEAR(g->serverTime, w->serverTime, 1e-6) << i;
        // Sender, view and time are set to 0 on both sides, so the encodings can differ only in
        // the values, including their types.
        EXPECT_EQ(PacketWriter::Encode(1, State{0, 0, g->values, 0}),
                  PacketWriter::Encode(1, State{0, 0, w->values, 0}))
            << i;
    }
}

TEST(PacketPacker, StatesGoAsBlocksThatReadBackAsStates) {
    const auto tick = Tick(1234.5);
    // The packer built with false writes each message as a table of its own and serves as the
    // yardstick for the size.
    PacketPacker blocks, plain(false);
    std::vector<EncodedMessage> b, p;
    for (const auto& m : tick) {
        b.push_back(blocks.Add(m));
        p.push_back(plain.Add(m));
    }
    std::size_t used = 0;
    const auto packed = blocks.Pack(4, b, SIZE_MAX, used);
    // The size is kept now because the same packer packs again further down.
    const std::size_t blockBytes = packed.size();
    EXPECT_EQ(used, tick.size());
    auto r = PacketReader::Read(packed, WireLimits{});
    ASSERT_TRUE(r.Ok()) << r.detail;
    EXPECT_EQ(r.seq, 4u);
    ExpectSameStates(r.messages, tick);
    // The same tick as one table per state: the framing is what the block saves.
    const std::size_t plainBytes = plain.Pack(4, p, SIZE_MAX, used).size();
    // Whole-number form of "less than 60 percent": with 1,000 plain bytes the block has to stay
    // below 600.
    EXPECT_LT(blockBytes * 5, plainBytes * 3) << blockBytes << " vs " << plainBytes;

    // Split small, every state still arrives once and in order.
    std::span<const EncodedMessage> rest(b);
    std::vector<Message> got;
    while (!rest.empty()) {
        // The handles in b were packed once already. Packing does not use them up, so one encoding
        // can go into many packets.
        auto bytes = blocks.Pack(5, rest, 160, used);
        ASSERT_GE(used, 1u);
        if (used > 1) {
            EXPECT_LE(bytes.size(), 160u);
        }
        auto part = PacketReader::Read(bytes, WireLimits{});
        ASSERT_TRUE(part.Ok()) << part.detail;
        // Each packet is read on its own before its messages are joined to the rest, so a block
        // split in two must leave both halves readable alone.
        got.insert(got.end(), part.messages.begin(), part.messages.end());
        rest = rest.subspan(used);
    }
    ExpectSameStates(got, tick);
}

// The records of a block inside a packed buffer, found by the first one's bytes:
// sender 1 and view 1001 as zigzag varints.
std::size_t RecordsAt(const std::vector<std::uint8_t>& bytes) {
    // Zigzag turns 1 into 2 and 1001 into 2002. As a varint 2002 takes two bytes: the low seven
    // bits are 0x52, sent as 0xD2 with the continuation bit, and the remaining 15 is 0x0F.
    const std::uint8_t first[] = {0, 2, 0xD2, 0x0F};  // time 0, sender, view
    // When the pattern is missing, search returns the end and the result equals bytes.size(), so
    // the caller has to check for that before using it as an offset.
    auto it = std::search(bytes.begin(), bytes.end(), std::begin(first), std::end(first));
    return static_cast<std::size_t>(it - bytes.begin());
}

TEST(PacketPacker, RefusesStatePacketsThatBreakTheFormatOrTheLimits) {
    PacketPacker packer;
    std::vector<EncodedMessage> encoded;
    for (int actor = 1; actor <= 3; ++actor)
        encoded.push_back(packer.Add(State{actor, actor * 1000 + 1, {1, 2}, 5}));
    std::size_t used = 0;
    const auto span = packer.Pack(1, encoded, SIZE_MAX, used);
    // The cases cut and overwrite these bytes, so they work from the test's own copy.
    const std::vector<std::uint8_t> good(span.begin(), span.end());
    const std::size_t at = RecordsAt(good);
    ASSERT_LT(at, good.size());
    auto cutAt = [&](std::size_t n) {
        return std::vector<std::uint8_t>(good.begin(), good.begin() + n);
    };
    // Five bytes with the continuation bit set carry 35 bits and still announce more, which is
    // longer than a 32-bit varint may be. They start at the first record's time field.
    auto longVarint = good;
    for (int i = 0; i < 5; ++i) longVarint[at + i] = 0xFF;
    // The packet holds three states of two values each, and both limits sit one below that. The
    // bytes themselves stay valid, so only the limit can cause the refusal.
    WireLimits fewMessages, fewValues;
    fewMessages.maxMessagesPerPacket = 2;
    fewValues.maxValuesPerList = 1;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        WireLimits limits;
        ReadError error;
    };
    // The record begins with four bytes of time, sender and view, so at + 2 cuts before the view
    // and at + 6 ends two bytes into the values. Only a cut inside the header counts as Malformed;
    // trouble in the records is reported as OverLimit.
    const std::vector<Case> cases = {
        {"header cut short", cutAt(5), {}, ReadError::Malformed},
        {"record cut short", cutAt(at + 2), {}, ReadError::OverLimit},
        {"values cut short", cutAt(at + 6), {}, ReadError::OverLimit},
        {"varint too long", longVarint, {}, ReadError::OverLimit},
        {"more states than messages", good, fewMessages, ReadError::OverLimit},
        {"too many values", good, fewValues, ReadError::OverLimit},
    };
    for (const auto& c : cases) {
        auto r = PacketReader::Read(c.bytes, c.limits);
        EXPECT_EQ(r.error, c.error) << c.name;
        // A refused packet yields nothing at all, not even the states in front of the bad one:
        // with a limit of two messages the first two are not handed over either.
        EXPECT_TRUE(r.messages.empty()) << c.name;
    }
    // The untouched bytes still read, so the refusals above come from the change made in each
    // case.
    auto r = PacketReader::Read(good, WireLimits{});
    ASSERT_TRUE(r.Ok()) << r.detail;
    EXPECT_EQ(r.seq, 1u);
    EXPECT_EQ(r.messages.size(), 3u);
    // The header alone is a packet of no states.
    auto none = PacketReader::Read(cutAt(at), WireLimits{});
    // Three records were cut away and the reader does not object, so a cut exactly between records
    // passes as a shorter packet.
    EXPECT_TRUE(none.Ok()) << none.detail;
    EXPECT_TRUE(none.messages.empty());
}

// Calls of every target, buffered or not, with and without arguments, between property writes.
std::vector<Message> Calls() {
    std::vector<Message> out;
    for (int i = 0; i < 10; ++i) {
        // Player properties come at i = 1, 5 and 9 and room properties at 3 and 7, which makes 15
        // messages with the ten calls and puts both kinds of write between calls.
        if (i % 4 == 1) out.push_back(SetPlayerProperty{i, i + 1, {"Kills", std::int32_t{i}}});
        if (i % 4 == 3) out.push_back(SetRoomProperty{i, {"Team_1Score", std::uint8_t{7}}});
        // Ten calls over five targets use each target twice, with different neighbours: target 0
        // is buffered without arguments at i = 0, and unbuffered with arguments at i = 5.
        const auto target = static_cast<RpcTarget>(i % 5);
        ValueArray args;
        // Calls 0, 3, 6 and 9 keep an empty list, so a record without arguments stands next to
        // records that have them.
        if (i % 3) args = {std::string("syncShotGun"), 8.0f, PlayerRef{i}};
        out.push_back(Rpc{i + 1, 1001 + i, i % 2 ? "SyncWeaponsRPC" : "ISpawned", args, target,
                          target == RpcTarget::Actor ? 3 : 0, i % 4 == 0, 50.0 + i * 0.001});
    }
    return out;
}

TEST(PacketPacker, CallsAndPropertiesGoAsRecordsThatReadBackAsThemselves) {
    const auto calls = Calls();
    PacketPacker packer, plain(false);
    std::vector<EncodedMessage> encoded, tables;
    for (const auto& m : calls) {
        encoded.push_back(packer.Add(m));
        tables.push_back(plain.Add(m));
    }
    std::size_t used = 0;
    const auto packed = packer.Pack(9, encoded, SIZE_MAX, used);
    // The loop below lists this next to the writer's output, and a braced list needs both to be of
    // one type, hence the vector.
    const std::vector<std::uint8_t> compact(packed.begin(), packed.end());
    EXPECT_EQ(used, calls.size());
    // This overwrites used, so the check of the first Pack has to come before it.
    const std::size_t tableBytes = plain.Pack(9, tables, SIZE_MAX, used).size();
    // The records must take less than half the bytes of one table per message.
    EXPECT_LT(compact.size() * 2, tableBytes) << compact.size() << " vs " << tableBytes;
    // The packer's records, the writer's and the split ones all read back as the calls.
    for (const auto& bytes : {compact, PacketWriter::Encode(9, calls)}) {
        auto r = PacketReader::Read(bytes, WireLimits{});
        ASSERT_TRUE(r.Ok()) << r.detail;
        EXPECT_EQ(r.seq, 9u);
        ExpectSameMessages(r.messages, calls);
    }
    std::span<const EncodedMessage> rest(encoded);
    std::vector<Message> got;
    while (!rest.empty()) {
        auto bytes = packer.Pack(5, rest, 100, used);
        ASSERT_GE(used, 1u);
        if (used > 1) {
            EXPECT_LE(bytes.size(), 100u);
        }
        auto part = PacketReader::Read(bytes, WireLimits{});
        ASSERT_TRUE(part.Ok()) << part.detail;
        got.insert(got.end(), part.messages.begin(), part.messages.end());
        rest = rest.subspan(used);
    }
    ExpectSameMessages(got, calls);
}

TEST(PacketPacker, RefusesCallPacketsThatBreakTheFormatOrTheLimits) {
    const Rpc call{1, 1001, "Hit", {std::int32_t{3}, 2.5f}, RpcTarget::Others, 0, false, 5};
    const std::vector<Message> two = {call, call};
    const auto good = PacketWriter::Encode(1, two);
    // Header (10 bytes), then time 0, the kind, sender 1, view 1001, the method's length, "Hit".
    const std::size_t flags = 10 + 1 + 1 + 1 + 2 + 1 + 3;
    // This pins the offset. If the header or the record layout changes, the test stops here
    // instead of altering unrelated bytes in the cases below.
    ASSERT_EQ(good[flags - 1], 't');
    auto with = [&](std::size_t at, std::uint8_t b) {
        auto out = good;
        out[at] = b;
        return out;
    };
    auto cutAt = [&](std::size_t n) {
        return std::vector<std::uint8_t>(good.begin(), good.begin() + n);
    };
    // Each limit is one below what the packet holds: a method name of 3 bytes, 2 calls, and 2
    // arguments per call.
    WireLimits shortNames, fewMessages, fewValues;
    shortNames.maxNameBytes = 2;
    fewMessages.maxMessagesPerPacket = 1;
    fewValues.maxValuesPerList = 1;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        WireLimits limits;
    };
    // Offset flags - 4 is the length byte in front of "Hit"; 120 still fits one varint byte but
    // reaches past the packet. Offset 11 is the kind, right after the time at 10. The empty key is
    // encoded by the writer without complaint, so refusing it is the reader's job.
    const std::vector<Case> cases = {
        {"unknown target", with(flags, 5), {}},
        {"unknown flag", with(flags, 0x11), {}},
        {"method runs past the end", with(flags - 4, 120), {}},
        {"arguments cut short", cutAt(good.size() - 1), {}},
        {"method name over the limit", good, shortNames},
        {"more calls than messages", good, fewMessages},
        {"too many arguments", good, fewValues},
        {"unknown record kind", with(11, 3), {}},
        {"empty property key",
         PacketWriter::Encode(1, Message(SetRoomProperty{1, {"", std::int32_t{1}}})),
         {}},
    };
    for (const auto& c : cases) {
        auto r = PacketReader::Read(c.bytes, c.limits);
        EXPECT_EQ(r.error, ReadError::OverLimit) << c.name << ": " << r.detail;
        // When only the last byte is missing the first call is whole, and still it is not
        // delivered.
        EXPECT_TRUE(r.messages.empty()) << c.name;
    }
    EXPECT_EQ(PacketReader::Read(good, WireLimits{}).messages.size(), 2u);
}

}  // namespace
}  // namespace vx::net
