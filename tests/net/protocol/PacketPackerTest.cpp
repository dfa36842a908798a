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
        const std::string text(static_cast<std::size_t>(i) + 1, 'a' + i);
        out.push_back(State{i,
                            1001 + i,
                            {9.75 + i, Vec3{1, 2, 3}, Quat{0, 0.7f, 0, 0.7f}, text, true,
                             std::uint8_t{7}, ValueArray{PlayerRef{i}, 2.5f}},
                            100.0 + i});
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
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(PacketWriter::Encode(1, got[i]), PacketWriter::Encode(1, want[i])) << i;
}

TEST(PacketPacker, CopiedMessagesReadBackAsTheWriterEncodesThem) {
    const auto messages = Mixed();
    PacketPacker packer;
    // Twice: the second round reuses the store and builders after Clear.
    for (int round = 0; round < 2; ++round) {
        std::vector<EncodedMessage> encoded;
        for (const auto& m : messages) encoded.push_back(packer.Add(m));
        // Each recipient gets its own selection and order of the same encodings.
        for (std::size_t start = 0; start < messages.size(); start += 5) {
            std::vector<EncodedMessage> picked;
            std::vector<Message> expected;
            for (std::size_t k = 0; k < messages.size(); ++k) {
                const std::size_t i = (start + k * 3) % messages.size();
                picked.push_back(encoded[i]);
                expected.push_back(messages[i]);
            }
            std::size_t used = 0;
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

TEST(PacketPacker, RetireKeepsWhatCameSinceThePreviousRetire) {
    PacketPacker packer;
    const Message older = State{1, 1001, {1.0}, 0}, newer = State{2, 2001, {"two"}, 0},
                  newest = Rpc{3, 3001, "Hit", {3}, RpcTarget::All, 0, false, 0};
    const auto a = packer.Add(older);
    packer.Retire();
    const auto b = packer.Add(newer);
    packer.Retire();  // forgets a, keeps b
    const auto c = packer.Add(newest);
    const std::size_t kept = packer.StoredBytes();
    const EncodedMessage both[] = {b, c};
    std::size_t used = 0;
    auto r = PacketReader::Read(packer.Pack(7, both, SIZE_MAX, used), WireLimits{});
    ASSERT_TRUE(r.Ok()) << r.detail;
    const std::vector<Message> want = {newer, newest};
    ExpectSameMessages(r.messages, want);
    EXPECT_LT(kept, a.size + b.size + c.size) << "the first store was reused";
}

TEST(PacketPacker, SplitsAtTheTargetSizeWithoutLosingOrReordering) {
    auto messages = Mixed();
    PacketPacker packer;
    std::vector<EncodedMessage> encoded;
    for (const auto& m : messages) encoded.push_back(packer.Add(m));
    for (std::size_t target : {std::size_t{1}, std::size_t{200}, std::size_t{900}}) {
        std::span<const EncodedMessage> rest(encoded);
        std::size_t done = 0;
        std::size_t packets = 0;
        while (!rest.empty()) {
            std::size_t used = 0;
            auto bytes = packer.Pack(1, rest, target, used);
            ASSERT_GE(used, 1u);  // a message larger than the target still goes, alone
            if (used > 1) EXPECT_LE(bytes.size(), target);
            auto r = PacketReader::Read(bytes, WireLimits{});
            ASSERT_TRUE(r.Ok()) << r.detail;
            ExpectSameMessages(r.messages, std::span<const Message>(messages).subspan(done, used));
            done += used;
            ++packets;
            rest = rest.subspan(used);
        }
        EXPECT_EQ(done, messages.size());
        if (target == 1) EXPECT_EQ(packets, messages.size());
        if (target == 900) EXPECT_LT(packets, messages.size() / 2);
    }
}

}  // namespace
}  // namespace vx::net
