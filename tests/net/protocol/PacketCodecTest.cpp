// Packet writer and reader: types survive the trip, limits reject whole packets.
#include <gtest/gtest.h>

#include "net/protocol/PacketReader.h"
#include "net/protocol/PacketWriter.h"

namespace vx::net {
namespace {

// Encodes messages with PacketWriter, decodes them with PacketReader and compares the two ends.
// The first two tests check that types, values and unset options come back as they were. The third
// feeds the reader damaged or oversized buffers and expects a specific error with no messages. The
// last splits a long list over several packets and checks that nothing is lost.
TEST(PacketCodec, EveryValueKindKeepsItsTypeEndToEnd) {
    const ValueArray values = {Value(),
                               Value(true),
                               Value(std::uint8_t{200}),
                               Value(std::int32_t{-7}),
                               Value(2.5f),
                               Value(9999999.25),
                               Value("Team_1"),
                               Value(Vec3{1, -2, 3}),
                               Value(Quat{0, 0.7f, 0, 0.7f}),
                               Value(PlayerRef{4}),
                               Value(ValueArray{Value(std::uint8_t{1}), Value(ValueArray{"x"})})};
    Rpc rpc{3, 1001, "SyncActualDataRPC", values, RpcTarget::AllViaServer, 0, true, 12.5};
    auto r = PacketReader::Read(PacketWriter::Encode(42, Message(rpc)), WireLimits{});
    ASSERT_TRUE(r.Ok()) << r.detail;
    EXPECT_EQ(r.seq, 42u);
    ASSERT_EQ(r.messages.size(), 1u);
    const auto& got = std::get<Rpc>(r.messages[0]);
    ASSERT_EQ(got.args.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The kind is compared as well as the value, so a byte that came back as a wider integer
        // would be noticed.
        EXPECT_EQ(got.args[i].Kind(), values[i].Kind()) << i;
        EXPECT_EQ(got.args[i], values[i]) << i;
    }
    EXPECT_EQ(got.method, rpc.method);
    EXPECT_EQ(got.target, RpcTarget::AllViaServer);
    EXPECT_TRUE(got.buffered);
}

TEST(PacketCodec, RoomOptionsAndOptionalFlagsRoundTrip) {
    RoomOptions o;
    o.maxPlayers = 12;
    o.open = false;
    o.cleanupCacheOnLeave = true;
    o.properties = {{"MapName", "Royale"}, {"MaxZombies", std::uint8_t{4}}};
    o.lobbyKeys = {"MapName"};
    o.password = "pw";
    // Only open is set; the other flags must come back without a value, which differs from coming
    // back false.
    SetRoomFlags onlyOpen;
    onlyOpen.open = false;
    // Two messages share one packet, and the reader must return them in the order they were
    // written.
    const std::vector<Message> in = {CreateRoom{"a: DM", o}, onlyOpen};
    auto r = PacketReader::Read(PacketWriter::Encode(1, in), WireLimits{});
    ASSERT_TRUE(r.Ok()) << r.detail;
    const auto& c = std::get<CreateRoom>(r.messages[0]);
    EXPECT_EQ(c.options.properties, o.properties);
    EXPECT_EQ(c.options.lobbyKeys, o.lobbyKeys);
    EXPECT_EQ(c.options.maxPlayers, 12);
    EXPECT_FALSE(c.options.open);
    const auto& f = std::get<SetRoomFlags>(r.messages[1]);
    EXPECT_EQ(f.open, std::optional<bool>(false));
    EXPECT_FALSE(f.visible.has_value());
    EXPECT_FALSE(f.maxPlayers.has_value());
}

TEST(PacketCodec, RejectsBuffersThatBreakTheFormatOrTheLimits) {
    WireLimits limits;
    limits.maxPacketBytes = 2048;
    limits.maxStringBytes = 16;
    limits.maxValuesPerList = 4;
    limits.maxValueDepth = 2;
    // Encode takes no limits, so it can build the over-limit packets that the reader has to
    // refuse.
    auto encode = [](Message m) { return PacketWriter::Encode(1, m); };
    auto truncated = encode(JoinLobby{});
    truncated.resize(truncated.size() - 3);
    auto wrongId = encode(JoinLobby{});
    wrongId[4] = 'X';
    auto flipped = encode(Rpc{0, 1, "m", {"abc"}, RpcTarget::All, 0, false, 0});
    // Changes bytes 8, 15, 22 and so on; the first eight stay intact, so the damage lies behind
    // the identifier.
    for (std::size_t i = 8; i < flipped.size(); i += 7) flipped[i] ^= 0x5A;
    ValueArray deep = {ValueArray{ValueArray{ValueArray{Value(1)}}}};
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        ReadError expected;
    };
    // Several cases sit just past a limit: 17 characters against 16, 5 values against 4. The 4,096
    // zero bytes must give TooLarge and not Malformed, so size has to be judged before content.
    const std::vector<Case> cases = {
        {"empty", {}, ReadError::Malformed},
        {"truncated", truncated, ReadError::Malformed},
        {"wrong identifier", wrongId, ReadError::Malformed},
        {"too large", std::vector<std::uint8_t>(4096, 0), ReadError::TooLarge},
        {"long string", encode(Rpc{0, 1, "m", {std::string(17, 'x')}, RpcTarget::All, 0, false, 0}),
         ReadError::OverLimit},
        {"too many values", encode(State{0, 1, ValueArray(5, Value(1)), 0}), ReadError::OverLimit},
        {"nested too deep", encode(State{0, 1, deep, 0}), ReadError::OverLimit},
    };
    for (const auto& c : cases) {
        auto r = PacketReader::Read(c.bytes, limits);
        EXPECT_EQ(r.error, c.expected) << c.name;
        // A packet is refused as a whole; no message read before the error may be handed out.
        EXPECT_TRUE(r.messages.empty()) << c.name;
    }
    // Flipped bits either fail verification or decode to something harmless.
    auto r = PacketReader::Read(flipped, limits);
    // No particular outcome is demanded, only that a failed read returns no messages.
    EXPECT_TRUE(r.Ok() || r.messages.empty());
}

TEST(PacketCodec, PacksMessagesUpToTheTargetSize) {
    std::vector<Message> states;
    for (int i = 0; i < 40; ++i)
        states.push_back(State{1, 1001 + i, {Vec3{1, 2, 3}, Quat{}, "Player (123) [4]"}, 0});
    // A view into states, which must stay unchanged while the loop runs.
    std::span<const Message> rest(states);
    std::size_t packets = 0, total = 0;
    while (!rest.empty()) {
        std::size_t used = 0;
        auto bytes = PacketWriter::EncodeUpTo(1, rest, 1000, used);
        // 1,000 is a target and not a hard cap, so the check leaves room up to 1,400.
        EXPECT_LT(bytes.size(), 1400u);
        auto r = PacketReader::Read(bytes, WireLimits{});
        ASSERT_TRUE(r.Ok());
        EXPECT_EQ(r.messages.size(), used);
        total += used;
        ++packets;
        // Drops what was just written. The loop ends only because every call takes at least one
        // message.
        rest = rest.subspan(used);
    }
    EXPECT_EQ(total, states.size());
    // More than one packet shows the list was split; fewer than 40 shows that messages were also
    // grouped.
    EXPECT_GT(packets, 1u);
    EXPECT_LT(packets, states.size());
}

}  // namespace
}  // namespace vx::net
