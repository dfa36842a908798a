// The preference store: typed values, durability at frame end, and recovery from corrupt files.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <sqlite3.h>

#include "platform/engine/Log.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/World.h"

using namespace vx;
namespace fs = std::filesystem;

namespace {
// Exercises the in-memory and the SQLite preference stores, from typed reads to files that are
// damaged or locked. The SQLite tests follow one path: take a fresh file name from TempFile,
// write, end the frame with EndFrame or a world's Step, then open the same path again to see what
// reached the disk. TempFile keeps the files in a directory per process and also deletes the -wal
// and -shm files, since SQLite could otherwise bring back data from an earlier run. Killed and
// locking processes are real ones, made with fork.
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
    // A value of another type is not converted; the caller's default comes back and the stored
    // string stays.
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
        // Quotes and a semicolon would break the statement if the value were pasted into the SQL
        // text, so this must come back character for character.
        s->SetString("s", "it's \"quoted\"; DROP TABLE prefs;");
        s->EndFrame();
        // Written and deleted within one frame, so the key must not reach the file.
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
    // The child process writes and dies; the parent only waits and then reads the file.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        WorldOptions o;
        o.logToConsole = false;
        o.prefs = SqlitePreferenceStore::Open(f.string(), nullptr);
        World w(std::move(o));
        w.prefs().SetInt("Kills", 12);
        w.prefs().SetString("PlayerName", "Ann");
        // Ends the frame, which must put both values on disk before Step returns.
        w.Step(0.02f);
        w.prefs().SetInt("Unfinished", 1);  // this frame never ends
        ::kill(::getpid(), SIGKILL);
        // Reached only if the signal did not end the process; a normal exit then fails the
        // WIFSIGNALED check in the parent.
        _exit(3);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // SIGKILL cannot be caught, so no destructor or exit handler had a chance to save anything
    // late.
    ASSERT_TRUE(WIFSIGNALED(status));
    Log log("t", false);
    auto s = SqlitePreferenceStore::Open(f.string(), &log);
    EXPECT_EQ(s->GetInt("Kills"), 12);
    EXPECT_EQ(s->GetString("PlayerName"), "Ann");
    EXPECT_FALSE(s->HasKey("Unfinished"));
    // An abrupt end must not make the file look corrupt on the next start.
    EXPECT_TRUE(s->movedAside().empty());
}

TEST(PreferenceStore, ACorruptFileIsMovedAsideAndAFreshStoreStarts) {
    fs::path f = TempFile("corrupt.db");
    // A page of one repeated byte lacks the header that a SQLite file starts with.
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
    // The replacement lives at the original path and is written to disk like any other store.
    EXPECT_EQ(SqlitePreferenceStore::Open(f.string(), &log)->GetInt("fresh"), 1);
}

TEST(PreferenceStore, RowsWithoutAKeyAreSkippedAndLogged) {
    fs::path f = TempFile("nullkey.db");
    {
        // A table made by another writer, without our NOT NULL.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(f.string().c_str(), &db), SQLITE_OK);
        sqlite3_exec(db,
                     "CREATE TABLE prefs (key TEXT, type INTEGER, value);"
                     "INSERT INTO prefs VALUES (NULL, 1, 5), ('Kills', 1, 12);",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    Log log("t", false);
    auto s = SqlitePreferenceStore::Open(f.string(), &log);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetInt("Kills"), 12);
    // Of the two rows inserted, the one with the NULL key is dropped and Kills remains.
    EXPECT_EQ(s->Size(), 1u);
    EXPECT_EQ(s->skippedRows(), 1u);
    EXPECT_TRUE(s->movedAside().empty()) << "a good file with one bad row stays where it is";
    EXPECT_TRUE(log.Contains("skipped 1 rows"));
}

namespace {
// Another process opens the file and holds a lock until told to let go.
class LockHolder {
public:
    // Uses two pipes. The child runs the lock statement, reports 'y' or 'n' on the first and then
    // blocks on the second, holding the lock. The constructor waits for that report, so the lock
    // is already in place when it returns.
    LockHolder(const fs::path& f, const char* lockSql) {
        int ready[2], release[2];
        // Leaves locked_ false, so a test that asserts locked() stops instead of running without a
        // lock.
        if (pipe(ready) != 0 || pipe(release) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            sqlite3* db = nullptr;
            sqlite3_open(f.string().c_str(), &db);
            const int rc = sqlite3_exec(db, lockSql, nullptr, nullptr, nullptr);
            char c = rc == SQLITE_OK ? 'y' : 'n';
            (void)!write(ready[1], &c, 1);
            (void)!read(release[0], &c, 1);
            // Leaves without a commit: the pending change is dropped and the lock ends with the
            // process. It also skips the exit handlers copied from the test program.
            _exit(0);
        }
        char c = 0;
        (void)!read(ready[0], &c, 1);
        locked_ = c == 'y';
        release_ = release[1];
    }
    // Wakes the child and waits for it to end, so the lock is gone once the destructor returns and
    // the file can be opened normally.
    ~LockHolder() {
        (void)!write(release_, "x", 1);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    bool locked() const { return locked_; }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool locked_ = false;
};

// Reads the whole file unchanged for comparison; a file that cannot be opened gives an empty
// string.
std::string Bytes(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
}  // namespace

TEST(PreferenceStore, ALockedFileIsReadIfPossibleAndNeverMovedOrChanged) {
    struct Case {
        const char* lock;
        bool valuesReadable;  // a pending write still lets readers in; an exclusive lock not
    };
    // The first lock holds an uncommitted update to 99, so a reader must still see the committed
    // 12.
    for (const auto& c : {Case{"BEGIN IMMEDIATE; UPDATE prefs SET value = 99;", true},
                          Case{"BEGIN EXCLUSIVE;", false}}) {
        SCOPED_TRACE(c.lock);
        fs::path f = TempFile("locked.db");
        {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(f.string().c_str(), &db), SQLITE_OK);
            sqlite3_exec(db,
                         "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT "
                         "NULL, value); INSERT INTO prefs VALUES ('Kills', 1, 12);",
                         nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }
        const std::string before = Bytes(f);
        Log log("t", false);
        {
            // Declared before the store, so it is destroyed after it: the store also closes while
            // the lock is held.
            LockHolder holder(f, c.lock);
            ASSERT_TRUE(holder.locked());
            auto s = SqlitePreferenceStore::Open(f.string(), &log, 100);
            ASSERT_NE(s, nullptr);
            EXPECT_FALSE(s->persistent());
            EXPECT_TRUE(s->movedAside().empty());
            // If reading is blocked as well, the store starts empty and the default of 0 comes
            // back.
            EXPECT_EQ(s->GetInt("Kills"), c.valuesReadable ? 12 : 0);
            EXPECT_TRUE(log.Contains("is locked by another process"));
            EXPECT_FALSE(log.Contains("unreadable"));
            s->SetInt("Kills", 3);
            s->EndFrame();
            EXPECT_EQ(s->GetInt("Kills"), 3) << "the session still works, in memory";
        }
        EXPECT_EQ(Bytes(f), before) << "the file is untouched";
        // The directory is shared with the other tests, so the search names this file and ignores
        // what the corrupt-file test left there.
        for (const auto& e : fs::directory_iterator(f.parent_path()))
            EXPECT_EQ(e.path().string().find("locked.db.corrupt"), std::string::npos);
        // Neither the session's 3 nor the other process's 99 was saved.
        EXPECT_EQ(SqlitePreferenceStore::Open(f.string(), &log)->GetInt("Kills"), 12);
    }
}

TEST(PreferenceStore, AFailedMoveAsideIsNotReportedAsAMove) {
    // A name so long that the name it would be moved to cannot exist.
    fs::path f = TempFile((std::string(240, 'p') + ".db").c_str());
    std::ofstream(f, std::ios::binary) << std::string(4096, '\x5a');
    Log log("t", false);
    auto s = SqlitePreferenceStore::Open(f.string(), &log);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->movedAside().empty());
    // With the damaged file still in its place, the store works in memory only and must say so.
    EXPECT_FALSE(s->persistent());
    EXPECT_FALSE(log.Contains("moved it to"));
    EXPECT_TRUE(log.Contains("could not be moved aside"));
    EXPECT_EQ(Bytes(f), std::string(4096, '\x5a'));
}
