// Peer text cannot forge or flood log lines; room names with control bytes are refused.
#include <gtest/gtest.h>

#include "RoomFixture.h"
#include "net/protocol/PacketWriter.h"
#include "net/server/PeerText.h"

namespace vx::net::testing {
namespace {

// Each case pairs raw peer text with the exact quoted form expected in the log.
TEST(PeerText, LogQuotedEscapesEverythingThatIsNotPrintableUtf8) {
    struct Case {
        std::string in;
        const char* out;
    };
    // The text with a zero byte needs its length given, or the string would end at that byte.
    // Valid UTF-8 such as c3 a9 passes unchanged. The overlong c0 af is escaped byte by byte, and
    // so is c2 85, which is well formed but encodes a control character.
    const std::vector<Case> cases = {
        {"Deathmatch", "\"Deathmatch\""},
        {"line\nforged: room closed", "\"line\\nforged: room closed\""},
        {"\x1b[31mred", "\"\\x1b[31mred\""},
        {std::string("nul\0x", 5), "\"nul\\x00x\""},
        {"bad \xff\xfe utf8", "\"bad \\xff\\xfe utf8\""},
        {"quote \" and \\", "\"quote \\\" and \\\\\""},
        {"caf\xc3\xa9", "\"caf\xc3\xa9\""},
        {"\xc0\xaf overlong", "\"\\xc0\\xaf overlong\""},
        {"\xc2\x85 next line", "\"\\xc2\\x85 next line\""},
    };
    for (const auto& c : cases) EXPECT_EQ(LogQuoted(c.in), c.out) << c.in;
    // The second argument caps the text: with 4, four letters remain and the dots inside the
    // quotes show that something was cut.
    EXPECT_EQ(LogQuoted(std::string(100, 'a'), 4), "\"aaaa...\"");
}

class LogSafety : public RoomFixture {
protected:
    void SetUp() override {
        ServiceSettings settings;
        // Accepted versions, so a hostile one gets as far as the log.
        settings.gameVersions = {"V2.0\n[warning] forged line", kVersion, "V"};
        StartService(settings);
        service_->SetLog(
            [this](ServiceLogLevel, const std::string& line) { lines_.push_back(line); });
    }
    std::vector<std::string> lines_;
};

// Besides control bytes and broken UTF-8, a name made only of spaces is refused.
TEST_F(LogSafety, RoomNamesWithControlBytesOrBrokenUtf8AreRefused) {
    auto& c = Connected("c");
    for (std::string name : {std::string("a\nb"), std::string("\x1b[2J"), std::string("n\0ul", 4),
                             std::string("\xff\xfe"), std::string("   "), std::string("\t")}) {
        // One client tries all the names, so each failure is counted from the total before it.
        const auto before = c.Count<CreateRoomFailedEvent>();
        c->CreateRoom(name, {});
        Step(5);
        // The name is quoted here too, so a failing case prints readable output.
        ASSERT_EQ(c.Count<CreateRoomFailedEvent>(), before + 1) << LogQuoted(name);
        EXPECT_EQ(c.All<CreateRoomFailedEvent>().back().code, Refusal::InvalidRoomName);
        EXPECT_EQ(service_->FindRoom(0, name), nullptr);
    }
    // The rule is not ASCII only: a valid accented name works, and the client can still create a
    // room after six refusals.
    c->CreateRoom("Caf\xc3\xa9 DM", {});
    Step(5);
    EXPECT_EQ(c->State(), ClientState::Joined);
    for (const auto& line : lines_) EXPECT_EQ(line.find('\n'), std::string::npos) << line;
}

// SetUp lists this version as accepted, so the client connects and the text reaches the log.
TEST_F(LogSafety, AHostileGameVersionIsLoggedEscapedOnOneLine) {
    auto& c = AddClient("c");
    c->Connect(kServer, "V2.0\n[warning] forged line", 0);
    for (int i = 0; i < 20 && c->State() != ClientState::Connected; ++i) Step();
    ASSERT_EQ(c->State(), ClientState::Connected);
    bool found = false;
    for (const auto& line : lines_) {
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        // The expected text holds a backslash and an n where the version had a line break.
        found |= line.find("version \"V2.0\\n[warning] forged line\"") != std::string::npos;
    }
    EXPECT_TRUE(found);
}

// All 3000 connections are opened before the first step, so they reach the service together. At 20
// lines a second, one kind of line gives about 80 in four seconds, where two per connection would
// give 6000.
TEST_F(LogSafety, ThousandsOfConnectionsWriteABoundedNumberOfLinesAndSayHowManyWereLeftOut) {
    // Holds the endpoints so that they live through the whole run.
    std::vector<std::unique_ptr<InProcessEndpoint>> flood;
    for (int i = 0; i < 3000; ++i) {
        flood.push_back(net_.CreateEndpoint("flood-" + std::to_string(i)));
        const PeerId p = flood.back()->Connect(kServer);
        flood.back()->Send(p, Channel::Reliable,
                           PacketWriter::Encode(1, Message(Hello{"V", 0, "f"})));
    }
    for (int i = 0; i < 200; ++i) {
        Step();
        TransportEvent ev;
        // Empties each queue; the events themselves do not matter here.
        for (auto& f : flood)
            while (f->Poll(ev)) {
            }
    }
    // Only the log is thinned out: the statistics still count each connection.
    EXPECT_GE(service_->Stats().connections, 3000u);
    // About 20 lines a second of each kind over four seconds, not two per connection.
    EXPECT_LT(lines_.size(), 400u);
    bool summed = false;
    for (const auto& line : lines_)
        summed |= line.find("more connection lines left out") != std::string::npos;
    EXPECT_TRUE(summed);
}

}  // namespace
}  // namespace vx::net::testing
