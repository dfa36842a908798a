// The match event log: line format, escaping, stamping by the World's clock, a closed log.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "game/common/MatchEventLog.h"
#include "platform/engine/World.h"

using namespace vx;
using namespace vx::game;

namespace {

// Each line is parsed alone, and nlohmann's parse throws on malformed text, so a record broken
// over two lines or cut short fails the test instead of being skipped. A file that cannot be
// opened gives an empty vector, which the size checks then catch.
std::vector<nlohmann::json> ReadLines(const std::filesystem::path& p) {
    std::vector<nlohmann::json> out;
    std::ifstream in(p);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

struct EventLogFile : ::testing::Test {
    World world{WorldOptions{.logToConsole = false}};
    // The process id keeps test processes that run side by side out of each other's file; within
    // one process the tests share this path one after another.
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("vx-events-" + std::to_string(::getpid()) + ".jsonl");
    // Removing a path that does not exist only returns false, so the test that never creates the
    // file needs no special case.
    ~EventLogFile() override { std::filesystem::remove(path); }
};

TEST_F(EventLogFile, EachLineCarriesTimeFrameActorTypeAndTheFieldsInOrder) {
    auto& log = MatchEventLog::Of(world);
    ASSERT_TRUE(log.Open(path.string()));
    // Moves the clock and the frame count on before anything is written, so a stamp stuck at its
    // starting value would not match.
    for (int i = 0; i < 3; ++i) world.Step(0.02f);
    log.Write("land", 3, {{"fall_time", 0.6}, {"damage", 12.5f}, {"team", "Team_1"}});
    log.Write("spawn", 0, {{"position", Vector3(1, 2, 3)}, {"ok", true}, {"winner", nullptr}});
    // The nested braces make a list of two records with different fields, the second having no
    // kills, so a list need not be uniform.
    log.Write("round_end", 0,
              {{"players", EventList{{{{"actor", 1}, {"kills", 4}}, {{"actor", 2}}}}}});
    log.Close();
    auto lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 3u);
    // No step runs between the writes and this read, so the World's clock still shows the time
    // that was stamped.
    EXPECT_NEAR(lines[0]["t"].get<double>(), world.time().time, 1e-6);
    EXPECT_EQ(lines[0]["frame"], world.time().frameCount);
    EXPECT_EQ(lines[0]["actor"], 3);
    EXPECT_EQ(lines[0]["type"], "land");
    EXPECT_DOUBLE_EQ(lines[0]["fall_time"].get<double>(), 0.6);
    EXPECT_EQ(lines[0]["team"], "Team_1");
    EXPECT_EQ(lines[1]["position"], nlohmann::json::array({1, 2, 3}));
    EXPECT_TRUE(lines[1]["winner"].is_null());
    EXPECT_EQ(lines[2]["players"][0]["kills"], 4);
    EXPECT_EQ(lines[2]["players"][1]["actor"], 2);
    // The fixed fields lead, so a reader can split lines without parsing them.
    std::ifstream in(path);
    std::string first;
    std::getline(in, first);
    // rfind with position 0 can only match at the start of the line, which makes this a test for a
    // prefix.
    EXPECT_EQ(first.rfind("{\"t\":", 0), 0u) << first;
}

TEST_F(EventLogFile, TextsAreEscapedAndNonFiniteNumbersBecomeNull) {
    auto& log = MatchEventLog::Of(world);
    ASSERT_TRUE(log.Open(path.string()));
    // The text holds a quote, a line break, a backslash and a control character. A raw line break
    // would split the record in two, so the single parsed line below depends on the escaping.
    log.Write("feed", 1, {{"text", "a \"b\"\n\\c\x01"}, {"damage", std::nan("")},
                          {"far", Vector3(INFINITY, 0, 0)}});
    log.Close();
    auto lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["text"], "a \"b\"\n\\c\x01");
    EXPECT_TRUE(lines[0]["damage"].is_null());
    EXPECT_TRUE(lines[0]["far"][0].is_null());
}

// Writes once before Open, once while open and once after Close; only the middle one may reach the
// file, hence a count of 1.
TEST_F(EventLogFile, NothingIsWrittenUntilOpenedOrAfterClosing) {
    auto& log = MatchEventLog::Of(world);
    log.Write("jump", 0);  // a no-op, not an error
    EXPECT_FALSE(log.isOpen());
    ASSERT_TRUE(log.Open(path.string()));
    log.Write("jump", 0);
    log.Close();
    log.Write("jump", 0);
    EXPECT_EQ(ReadLines(path).size(), 1u);
    EXPECT_EQ(&MatchEventLog::Of(world), &log) << "one log per World";
}

// A reader of a running match (a test watching a client between its frames) sees every line of
// the frames that ended, without the log being closed.
TEST_F(EventLogFile, ARunningMatchShowsEachFramesLinesWhenTheFrameEnds) {
    auto& log = MatchEventLog::Of(world);
    ASSERT_TRUE(log.Open(path.string()));
    log.Write("shot", 1);
    log.Write("hit", 1);
    world.Step(0.02f);
    EXPECT_EQ(ReadLines(path).size(), 2u);
    world.Step(0.02f);
    // Written between two steps, so it belongs to the frame that the next Step ends; the file then
    // holds 2 + 1 = 3 lines with this one last.
    log.Write("round_end", 0);
    world.Step(0.02f);
    auto lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2]["type"], "round_end");
}

TEST_F(EventLogFile, AnUnwritablePathIsRefusedWithALogLine) {
    auto& log = MatchEventLog::Of(world);
    // The parent directory does not exist, so the file cannot be created; Open must return false
    // and leave the log closed.
    EXPECT_FALSE(log.Open("/nonexistent-dir/x/events.jsonl"));
    EXPECT_FALSE(log.isOpen());
    EXPECT_TRUE(world.log().Contains("cannot write"));
    log.Write("jump", 0);  // still harmless
}

}  // namespace
