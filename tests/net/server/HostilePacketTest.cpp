// Packets no honest client sends: the sender is refused, other rooms carry on.
#include <gtest/gtest.h>

#include "RoomFixture.h"
#include "net/protocol/PacketReader.h"
#include "net/protocol/PacketWriter.h"

namespace vx::net::testing {
namespace {

// A connection that speaks raw bytes instead of through a session.
struct RawPeer {
    // Null until Raw() creates it, which is why StepAll checks it before pumping.
    std::unique_ptr<InProcessEndpoint> endpoint;
    PeerId peer = kNoPeer;
    bool connected = false;
    bool dropped = false;
    std::vector<Message> received;
    // Number of the last packet sent through SendNext. Packets encoded by hand carry their own
    // number and leave this one alone. After Raw() it is 1, so the first hand-made packet takes 2.
    std::uint32_t seq = 0;

    // Drains the endpoint's queue. The two flags are set here and never cleared. Data comes from
    // the server, so it is decoded with the client's limits, and its messages are added to
    // received in order.
    void Pump() {
        TransportEvent ev;
        while (endpoint->Poll(ev)) {
            if (ev.kind == TransportEvent::Kind::Connected) connected = true;
            if (ev.kind == TransportEvent::Kind::Disconnected) dropped = true;
            if (ev.kind != TransportEvent::Kind::Received) continue;
            auto r = PacketReader::Read(ev.data, ClientWireLimits());
            for (auto& m : r.messages) received.push_back(std::move(m));
        }
    }
    void Send(const std::vector<std::uint8_t>& bytes, Channel ch = Channel::Reliable) {
        endpoint->Send(peer, ch, bytes);
    }
    void SendNext(const Message& m) { Send(PacketWriter::Encode(++seq, m)); }
    // Codes in order of arrival, so back() is the newest. They are picked out of received, so
    // clearing that list also forgets earlier refusals.
    std::vector<Refusal> Refusals() const {
        std::vector<Refusal> out;
        for (const auto& m : received)
            if (auto* r = std::get_if<Refused>(&m)) out.push_back(r->code);
        return out;
    }
};

class HostilePackets : public RoomFixture {
protected:
    void SetUp() override {
        ServiceSettings settings;
        // The five bad packets of the first test fit within this limit, while the replay test
        // sends up to eleven copies to go past it.
        settings.maxViolations = 6;
        settings.messagesPerSecond = 50;
        settings.messageBurst = 50;
        StartService(settings);
    }

    // Connects the raw peer and greets the server with packet number 1. The wait ends after five
    // frames at most, so a test that depends on the connection asserts connected itself.
    RawPeer& Raw() {
        raw_.endpoint = net_.CreateEndpoint("raw");
        raw_.peer = raw_.endpoint->Connect(kServer);
        for (int i = 0; i < 5 && !raw_.connected; ++i) StepAll();
        raw_.SendNext(Hello{kVersion, 0, "raw"});
        StepAll();
        return raw_;
    }
    // Stands in for Step here: pumping after each frame keeps received and dropped up to date.
    void StepAll(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Step();
            if (raw_.endpoint) raw_.Pump();
        }
    }
    // Another room that must not notice anything.
    void ExpectBystandersUnharmed(TestClient& a, TestClient& b) {
        // Counting from here leaves out earlier calls. Exactly one more means the chat call
        // arrived once and nothing else came with it.
        const auto before = b.Calls().size();
        a->SendRpc(1, "SendChatMessage", {" hi", "Team_1"}, RpcTarget::All);
        StepAll(5);
        EXPECT_EQ(b.Calls().size(), before + 1);
    }

    RawPeer raw_;
};

std::vector<std::uint8_t> Valid(std::uint32_t seq) {
    return PacketWriter::Encode(seq, Message(JoinLobby{}));
}

TEST_F(HostilePackets, MalformedTruncatedOversizedAndUnknownPacketsAreRefused) {
    auto& a = InRoom("a", "bystanders");
    auto& b = InRoom("b", "bystanders");
    auto& raw = Raw();
    ASSERT_TRUE(raw.connected);

    // This packet and the server event below both carry number 2. The later one must still be
    // refused as UnknownOperation, not as a replay.
    auto truncated = Valid(2);
    truncated.resize(truncated.size() / 2);
    std::vector<std::uint8_t> garbage(64, 0xAB);
    std::vector<std::uint8_t> oversized(64 * 1024, 0);
    // A server event sent as if it were an operation.
    auto serverOnly = PacketWriter::Encode(2, Message(Welcome{1.0, 0, 10}));
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        Refusal expected;
    };
    const std::vector<Case> cases = {
        {"truncated", truncated, Refusal::MalformedPacket},
        {"garbage", garbage, Refusal::MalformedPacket},
        {"oversized", oversized, Refusal::PacketTooLarge},
        {"empty", {}, Refusal::MalformedPacket},
        {"server event", serverOnly, Refusal::UnknownOperation},
    };
    for (const auto& c : cases) {
        // Without this, back() could return the refusal of the case before.
        raw.received.clear();
        raw.Send(c.bytes);
        StepAll(3);
        ASSERT_FALSE(raw.Refusals().empty()) << c.name;
        EXPECT_EQ(raw.Refusals().back(), c.expected) << c.name;
    }
    ExpectBystandersUnharmed(a, b);
}

TEST_F(HostilePackets, ReplayedPacketsAreRefusedAndRepeatOffendersDisconnected) {
    auto& a = InRoom("a", "bystanders");
    auto& b = InRoom("b", "bystanders");
    auto& raw = Raw();
    // Encoded once, so each resend repeats both the content and the number 2.
    const auto create = PacketWriter::Encode(2, Message(CreateRoom{"mine", {}}));
    raw.Send(create);
    StepAll(3);
    raw.Send(create);  // the same bytes again
    StepAll(3);
    ASSERT_FALSE(raw.Refusals().empty());
    EXPECT_EQ(raw.Refusals().back(), Refusal::ReplayedPacket);
    // Refusing the second copy does not undo the room the first one made.
    EXPECT_NE(service_->FindRoom(0, "mine"), nullptr);

    // Replays until the server hangs up, ten times at most, so a server that never does fails the
    // check below instead of looping forever.
    for (int i = 0; i < 10 && !raw.dropped; ++i) {
        raw.Send(create);
        StepAll(2);
    }
    EXPECT_TRUE(raw.dropped);
    EXPECT_EQ(service_->FindRoom(0, "mine"), nullptr);  // its room went with it
    ExpectBystandersUnharmed(a, b);
}

// A 500-character name breaks a limit of the packet format, so the code is MalformedPacket and not
// InvalidRoomName.
TEST_F(HostilePackets, ValuesOverTheLimitsRejectTheWholePacket) {
    auto& raw = Raw();
    CreateRoom longName{std::string(500, 'x'), {}};
    raw.Send(PacketWriter::Encode(2, Message(longName)));
    StepAll(3);
    EXPECT_EQ(raw.Refusals().back(), Refusal::MalformedPacket);
    // It used up its number, as the sender counted it: the next packet is in order.
    raw.Send(PacketWriter::Encode(3, Message(CreateRoom{"fine", {}})));
    StepAll(3);
    EXPECT_NE(service_->FindRoom(0, "fine"), nullptr);
    // The received list was not cleared, so back() still finds the MalformedPacket from the first
    // packet when the second brings no refusal.
    EXPECT_NE(raw.Refusals().back(), Refusal::ReplayedPacket);
}

TEST_F(HostilePackets, RejoinWithoutTheActorsTokenIsRefused) {
    RoomOptions options;
    options.playerTtlMs = 5000;
    InRoom("a", "r", options);
    auto& b = InRoom("b", "r");
    const auto number = b->LocalActor();
    // Passing true keeps the actor in the room as inactive instead of removing it, so there is a
    // place to claim.
    b->LeaveRoom(true);
    StepAll(5);
    auto& raw = Raw();
    for (const char* token : {"", "0000000000000000", "guess"}) {
        // SendNext numbers the tries 2, 3 and 4, so none of them can fail as a replay.
        raw.SendNext(RejoinRoom{"r", number, token});
        StepAll(3);
        ASSERT_FALSE(raw.Refusals().empty()) << token;
        EXPECT_EQ(raw.Refusals().back(), Refusal::RejoinRefused) << token;
    }
    // The place is still held for b. At 50 frames a second the test takes well under the 5000 ms
    // the room allows.
    EXPECT_TRUE(service_->FindRoom(0, "r")->FindActor(number)->inactive);
}

TEST_F(HostilePackets, FloodsAreRateLimitedThenDisconnected) {
    auto& a = InRoom("a", "bystanders");
    auto& b = InRoom("b", "bystanders");
    auto& flooder = InRoom("f", "bystanders");
    // 60 calls a frame = 3000 per second against a limit of 50.
    for (int frame = 0; frame < 50 && flooder->State() == ClientState::Joined; ++frame) {
        for (int i = 0; i < 60; ++i) flooder->SendRpc(1, "spam", {}, RpcTarget::Others);
        StepAll();
    }
    // A burst of 50 plus 50 for the second lets about 100 calls through, so 200 leaves a margin,
    // while an unlimited relay would bring 3000.
    EXPECT_LT(b.Calls().size(), 200u);
    EXPECT_EQ(flooder->State(), ClientState::Disconnected);
    ASSERT_EQ(flooder.Count<DisconnectedEvent>(), 1u);
    EXPECT_EQ(flooder.All<DisconnectedEvent>()[0].reason, Refusal::RateLimited);
    EXPECT_GT(service_->Stats().rateLimited, 0u);
    StepAll(3);  // calls relayed before the kick still leave with the next send tick
    // The flooder shares the bystanders' room, so its relayed calls are in this count and must
    // have stopped before it is taken.
    const auto spam = b.Calls().size();
    ExpectBystandersUnharmed(a, b);
    EXPECT_EQ(b.Calls().size(), spam + 1);
}

}  // namespace
}  // namespace vx::net::testing
