// TimeShow: the reminder's timing, its stop while open, and its single instance across scenes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "game/lobby/RegisterLobbyComponents.h"
#include "game/lobby/TimeShow.h"
#include "platform/engine/World.h"

using namespace vx;
using namespace vx::game;
namespace fs = std::filesystem;

namespace {

// Runs the reminder in scenes written for the test: this template, with its %s filled in, becomes
// MenuA and MenuB in a temporary content directory. SetUp writes both files before the World that
// reads them loads MenuA, and TearDown removes them. Time passes only through Steps, at 0.02 s a
// step, so 50 steps make one second and the tests can stop just before or after a deadline.
constexpr const char* kScene = R"({"name": "%s", "objects": [
  {"name": "Reminder", "components": [{"type": "TimeShow", "Dialogue": "Reminder/Dialogue"}],
   "children": [{"name": "Dialogue", "active": false}]}]})";

struct TimeShowFixture : ::testing::Test {
    // The process id keeps test processes that run at the same time out of each other's files.
    fs::path content = fs::temp_directory_path() / ("vx_timeshow_" + std::to_string(::getpid()));
    std::unique_ptr<World> world;

    void SetUp() override {
        fs::create_directories(content / "scenes");
        for (const char* name : {"MenuA", "MenuB"}) {
            char text[512];
            // snprintf cuts off whatever exceeds the buffer, so a longer template needs a larger
            // one.
            std::snprintf(text, sizeof text, kScene, name);
            std::ofstream(content / "scenes" / (std::string(name) + ".json")) << text;
        }
        WorldOptions opts;
        opts.logToConsole = false;
        opts.contentDir = content.string();
        world = std::make_unique<World>(std::move(opts));
        RegisterLobbyComponents(world->registry());
        ASSERT_TRUE(world->sceneManager().LoadSceneNow("MenuA"));
    }
    void TearDown() override {
        // The World goes first, so nothing is using the directory when it is deleted.
        world.reset();
        fs::remove_all(content);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world->Step(0.02f);
    }
    TimeShow& Reminder() { return *world->Instance<TimeShow>(); }
    bool DialogueOpen() { return Reminder().Dialogue->activeSelf(); }
};

}  // namespace

TEST_F(TimeShowFixture, OpensAfterFiftyNineSecondsThenSixtyAfterEachClose) {
    // The two checks stand 0.2 s either side of the 59 s mark, which leaves room for rounding in
    // the summed steps.
    Steps(2940);  // 58.8 s
    EXPECT_FALSE(Reminder().Show);
    Steps(20);  // 59.2 s
    EXPECT_TRUE(Reminder().Show);
    EXPECT_TRUE(DialogueOpen());

    // While open the timer stands still.
    float ms = Reminder().MiliSeconds, s = Reminder().Seconds;
    Steps(500);
    EXPECT_EQ(Reminder().MiliSeconds, ms);
    EXPECT_EQ(Reminder().Seconds, s);

    // Closing starts a full minute, so this wait is a second longer than the first one.
    Reminder().HideDialogue();
    EXPECT_FALSE(DialogueOpen());
    EXPECT_EQ(Reminder().Minutes, 1);
    EXPECT_EQ(Reminder().MiliSeconds, 100);
    Steps(2990);  // 59.8 s
    EXPECT_FALSE(Reminder().Show);
    Steps(20);  // 60.2 s
    EXPECT_TRUE(Reminder().Show);
}

TEST_F(TimeShowFixture, ASecondReminderInALaterSceneRemovesItselfAndTheFirstKeepsCounting) {
    Steps(1000);  // 20 s: 0:39 left
    // Kept as a plain pointer to compare identity later: the same address means the first reminder
    // survived, not an equal copy of it.
    TimeShow* first = &Reminder();
    float seconds = first->Seconds;
    ASSERT_TRUE(world->sceneManager().LoadScene("MenuB"));
    Steps(1000);
    EXPECT_EQ(world->Instance<TimeShow>().Get(), first);
    EXPECT_TRUE(first->started);
    EXPECT_EQ(world->FindObjectsOfType<TimeShow>(true).size(), 1u);
    EXPECT_EQ(world->log().Count("Desotyr Me"), 1);
    // Seconds runs down. 1000 steps are 20 s, so about 39 becomes about 19, well under the limit
    // of 24; a timer reset or halted by the load would stay above it.
    EXPECT_LT(first->Seconds, seconds - 15);  // it kept counting through the load
}
