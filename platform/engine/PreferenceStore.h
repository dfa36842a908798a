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
    // A corrupt or unreadable file is moved aside (logged) and a fresh store starts.
    static std::unique_ptr<SqlitePreferenceStore> Open(const std::string& file, Log* log);
    ~SqlitePreferenceStore() override;
    void Save() override;
    void AttachLog(Log* log) override { log_ = log; }
    const std::string& file() const { return file_; }
    // The file a corrupt store was moved to, if that happened on open.
    const std::string& movedAside() const { return movedAside_; }

private:
    SqlitePreferenceStore() = default;
    bool OpenFile(const std::string& file, std::string& error);
    bool LoadAll(std::string& error);
    void Write(const std::string& key, const PrefValue& v) override;
    void Erase(const std::string& key) override;
    void EraseAll() override;
    void Begin();
    bool Exec(const char* sql);

    sqlite3* db_ = nullptr;
    std::string file_, movedAside_;
    bool inTransaction_ = false;
    Log* log_ = nullptr;
};

// $XDG_DATA_HOME/vortanex, else ~/.local/share/vortanex.
std::string DefaultProfileDir();

}  // namespace vx
