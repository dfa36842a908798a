// The preference store: typed values, durability at frame end, and recovery from corrupt files.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/Log.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/World.h"

using namespace vx;
namespace fs = std::filesystem;

namespace {
fs::path TempFile(const char* name) {
    fs::path dir = fs::temp_directory_path() / ("vx-prefs-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path f = dir / name;
    for (const char* s : {"", "-wal", "-shm"}) fs::remove(f.string() + s);
    return f;
}
}  // namespace

TEST(PreferenceStore, MissingAndMistypedKeysReadAsTheDefault) {
    MemoryPreferenceStore s;
    EXPECT_EQ(s.GetInt("none"), 0);
    EXPECT_EQ(s.GetFloat("none"), 0.0f);
    EXPECT_EQ(s.GetString("none"), "");
    EXPECT_EQ(s.GetInt("none", 7), 7);
    s.SetString("name", "x");
    EXPECT_EQ(s.GetInt("name", 3), 3);
    EXPECT_EQ(s.TypeOf("name"), PrefType::String);
    s.SetInt("name", 5);
    EXPECT_EQ(s.GetInt("name"), 5) << "a write replaces the type too";
    s.DeleteKey("name");
    EXPECT_FALSE(s.HasKey("name"));
}

TEST(PreferenceStore, KeepsTypedValuesAcrossReopen) {
    fs::path f = TempFile("reopen.db");
    Log log("t", false);
    {
        auto s = SqlitePreferenceStore::Open(f.string(), &log);
        s->SetInt("i", -4);
        s->SetFloat("f", 2.5f);
        s->SetString("s", "it's \"quoted\"; DROP TABLE prefs;");
        s->EndFrame();
        s->SetInt("gone", 1);
        s->DeleteKey("gone");
        s->EndFrame();
    }
    auto s = SqlitePreferenceStore::Open(f.string(), &log);
    EXPECT_EQ(s->GetInt("i"), -4);
    EXPECT_EQ(s->GetFloat("f"), 2.5f);
    EXPECT_EQ(s->GetString("s"), "it's \"quoted\"; DROP TABLE prefs;");
    EXPECT_FALSE(s->HasKey("gone"));
    s->DeleteAll();
    s->EndFrame();
    EXPECT_EQ(SqlitePreferenceStore::Open(f.string(), &log)->Size(), 0u);
}

TEST(PreferenceStore, AProcessKilledRightAfterAFrameLosesNothingOfThatFrame) {
    fs::path f = TempFile("killed.db");
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        WorldOptions o;
        o.logToConsole = false;
        o.prefs = SqlitePreferenceStore::Open(f.string(), nullptr);
        World w(std::move(o));
        w.prefs().SetInt("Kills", 12);
        w.prefs().SetString("PlayerName", "Ann");
        w.Step(0.02f);
        w.prefs().SetInt("Unfinished", 1);  // this frame never ends
        ::kill(::getpid(), SIGKILL);
        _exit(3);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    Log log("t", false);
    auto s = SqlitePreferenceStore::Open(f.string(), &log);
    EXPECT_EQ(s->GetInt("Kills"), 12);
    EXPECT_EQ(s->GetString("PlayerName"), "Ann");
    EXPECT_FALSE(s->HasKey("Unfinished"));
    EXPECT_TRUE(s->movedAside().empty());
}

TEST(PreferenceStore, ACorruptFileIsMovedAsideAndAFreshStoreStarts) {
    fs::path f = TempFile("corrupt.db");
    std::ofstream(f, std::ios::binary) << std::string(4096, '\x5a');
    Log log("t", false);
    auto s = SqlitePreferenceStore::Open(f.string(), &log);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Size(), 0u);
    EXPECT_FALSE(s->movedAside().empty());
    EXPECT_TRUE(fs::exists(s->movedAside())) << "the old file is kept for inspection";
    EXPECT_TRUE(log.Contains("is unreadable"));
    s->SetInt("fresh", 1);
    s->EndFrame();
    EXPECT_EQ(SqlitePreferenceStore::Open(f.string(), &log)->GetInt("fresh"), 1);
}
