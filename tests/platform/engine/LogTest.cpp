// Log: one console line format for every logger of the process.
#include <gtest/gtest.h>

#include <spdlog/logger.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/Log.h"

using namespace vx;

// Captures stderr while a world's Log and a standalone console logger each write one line, then
// holds both lines against one regular expression, so a change to either logger's format fails
// here.
TEST(Log, AWorldsLogAndAServiceLoggerWriteTheSameLineFormat) {
    testing::internal::CaptureStderr();
    {
        Log world("client");
        world.Warning("no audio device; the game runs silent");
        auto service = MakeConsoleLogger("service");
        service->info("embedded room service on 127.0.0.1:5055");
        service->flush();
    }
    std::stringstream out(testing::internal::GetCapturedStderr());
    // A matching line looks like "12:03:04.567 [client] warning: no audio device; the game runs
    // silent".
    const std::regex line(R"(\d\d:\d\d:\d\d\.\d{3} \[(client|service)\] (warning|info): .+)");
    std::vector<std::string> lines;
    for (std::string l; std::getline(out, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& l : lines) EXPECT_TRUE(std::regex_match(l, line)) << l;
}
