// PreferenceStore: the persistent key-value store of typed ints, floats and strings.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;

namespace vx {

class Log;

enum class PrefType { None, Int, Float, String };

using PrefValue = std::variant<int, float, std::string>;

// Reads of a missing key, or of a key stored with another type, give the default.
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    void SetInt(std::string_view key, int v) { Put(key, v); }
    void SetFloat(std::string_view key, float v) { Put(key, v); }
    void SetString(std::string_view key, std::string v) { Put(key, std::move(v)); }
    int GetInt(std::string_view key, int def = 0) const;
    float GetFloat(std::string_view key, float def = 0.0f) const;
    std::string GetString(std::string_view key, std::string def = "") const;
    bool HasKey(std::string_view key) const { return values_.count(key) > 0; }
    PrefType TypeOf(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    size_t Size() const { return values_.size(); }

    // Makes every change so far durable now.
    virtual void Save() {}
    // Where the store reports its errors from now on (the World's log once it exists).
    virtual void AttachLog(Log* log) {}
    // The World calls this when a frame ends: that frame's writes become durable.
    void EndFrame() {
        if (dirty_) Save();
        dirty_ = false;
    }

protected:
    void Put(std::string_view key, PrefValue v);
    virtual void Write(const std::string& key, const PrefValue& v) {}
    virtual void Erase(const std::string& key) {}
    virtual void EraseAll() {}

    std::map<std::string, PrefValue, std::less<>> values_;
    bool dirty_ = false;
};

// For tests and for a profile that could not be opened.
class MemoryPreferenceStore : public PreferenceStore {};

// SQLite in WAL mode; writes of a frame go in one transaction committed when the frame ends.
class SqlitePreferenceStore : public PreferenceStore {
public:
    // A file SQLite reports as corrupt or not a database is moved aside (logged) and a fresh
    // store starts. A locked or busy file is waited for up to busyTimeoutMs, then read
    // read-only (or not at all) and left untouched: the session's changes stay in memory.
    static std::unique_ptr<SqlitePreferenceStore> Open(const std::string& file, Log* log,
                                                       int busyTimeoutMs = 2000);
    ~SqlitePreferenceStore() override;
    void Save() override;
    void AttachLog(Log* log) override { log_ = log; }
    const std::string& file() const { return file_; }
    // The file a corrupt store was moved to, if that happened on open.
    const std::string& movedAside() const { return movedAside_; }
    // False when changes are kept in memory only (the file was locked or could not be replaced).
    bool persistent() const { return db_ != nullptr; }
    // Rows of the file that could not be read (no key, say) and were skipped on open.
    std::size_t skippedRows() const { return skippedRows_; }

private:
    SqlitePreferenceStore() = default;
    // SQLite result codes: SQLITE_OK, or why the file could not be opened or read.
    int OpenFile(const std::string& file, int flags, std::string& error);
    int LoadAll(std::string& error);
    int OpenAndLoad(const std::string& file, std::string& error);
    void Close();
    void ReadLocked(const std::string& file, const std::string& error);
    void MoveAside(const std::string& file, const std::string& error);
    void Write(const std::string& key, const PrefValue& v) override;
    void Erase(const std::string& key) override;
    void EraseAll() override;
    void Begin();
    bool Exec(const char* sql);

    sqlite3* db_ = nullptr;
    std::string file_, movedAside_;
    int busyTimeoutMs_ = 2000;
    std::size_t skippedRows_ = 0;
    bool inTransaction_ = false;
    Log* log_ = nullptr;
};

// $XDG_DATA_HOME/vortanex, else ~/.local/share/vortanex.
std::string DefaultProfileDir();

}  // namespace vx
